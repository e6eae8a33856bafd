#pragma once

#include "store/Md5SumVerification.h"

#include <QDialog>
#include <QString>

// The outcome of checking a checksum file: how many files match, differ, are missing or cannot be
// read, how many lines are in no form that could be read, and one line for each of those that
// is not a match, in the file's order.
class VerificationResultDlg : public QDialog {
    Q_OBJECT
public:
    VerificationResultDlg(const Md5SumReport& report, const QString& checksumFilePath, QWidget* parent = nullptr);
};
