#pragma once

#include "checksumfile/ChecksumFileVerification.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

// The outcome of checking a checksum file: first the verdict, then its digests, how many files match, differ, are missing
// or cannot be read, how many lines name no file to check, and one line for each of those that is
// not a match, in the file's order, every name cut to a length that reads on one line.
class VerificationResultDlg : public QDialog {
    Q_OBJECT
public:
    VerificationResultDlg(const ChecksumFileReport& report, const QString& checksumFilePath, QWidget* parent = nullptr);

    // Every line that did not match: files that differ, are missing or cannot be read, and lines
    // that name no file to check (malformed, or of a digest that cannot be told).
    [[nodiscard]] static int NotMatched(const ChecksumFileReport& report);
    // "すべて一致しました", or how many lines did not match.
    [[nodiscard]] static QString VerdictText(const ChecksumFileReport& report);

private:
    [[nodiscard]] QSize FittingSize(const QPlainTextEdit& problems, const QStringList& lines) const;
};
