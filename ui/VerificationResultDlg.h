#pragma once

#include "checksumfile/ChecksumFileVerification.h"
#include "ui/BackgroundWork.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class ProblemListing;
class QPlainTextEdit;

// The outcome of checking a checksum file: first the verdict, then its digests, how many files match, differ, are missing
// or cannot be read, how many lines name no file to check, and one line for each of those that is
// not a match, in the file's order, every name cut to a length that reads on one line: the first
// lines of the listing, whose text is made before the dialog, and a button that saves all of them.
class VerificationResultDlg : public QDialog {
    Q_OBJECT
public:
    VerificationResultDlg(const ChecksumFileReport& report, std::shared_ptr<ProblemListing> listing,
                          const QString& checksumFilePath, QWidget* parent = nullptr);

    // "すべて一致しました", or how many lines did not match.
    [[nodiscard]] static QString VerdictText(const ChecksumFileReport& report);

private:
    // "一覧を保存...": every line of the listing to a text file chosen in a save dialog, written in
    // the background.
    void OnSaveList();
    [[nodiscard]] QSize FittingSize(const QPlainTextEdit& problems, const QStringList& lines) const;

    std::shared_ptr<ProblemListing> m_listing;
    // The pieces of the listing's text still to be appended, one per turn of the event loop.
    qsizetype m_nextPiece = 1;
    QTimer m_filling;
    BackgroundWork m_save{this};
};
