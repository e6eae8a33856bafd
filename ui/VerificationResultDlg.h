#pragma once

#include "checksumfile/Md5SumVerification.h"

#include <QDialog>
#include <QString>

// The outcome of checking a checksum file: its digests, how many files match, differ, are missing
// or cannot be read, how many lines name no file to check, and one line for each of those that is
// not a match, in the file's order, every name cut to a length that reads on one line.
class VerificationResultDlg : public QDialog {
    Q_OBJECT
public:
    VerificationResultDlg(const ChecksumFileReport& report, const QString& checksumFilePath, QWidget* parent = nullptr);
};
