#pragma once

#include "checksumfile/ChecksumFileCheck.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ScratchFile;

// The lines of a checksum file's check that did not match, as the result window lists them: the
// first ones kept as text to be shown, every one written to a scratch file (ScratchFile) from which
// the whole list is saved. However many lines did not match, what is held in memory is the lines
// shown.
class ProblemListing : public ChecksumFileLines {
public:
    // Lines of the list that the window shows.
    static constexpr qsizetype kShownLines = 10000;
    // Lines of a piece of the text shown (ShownPieces).
    static constexpr qsizetype kLinesPerPiece = 250;

    explicit ProblemListing(qsizetype shownLines = kShownLines);
    ~ProblemListing() override;
    ProblemListing(const ProblemListing&) = delete;
    ProblemListing& operator=(const ProblemListing&) = delete;

    void Add(const ChecksumFileProblem& problem) override;
    void Add(const ChecksumFileMalformedLine& line) override;

    // The lines shown.
    [[nodiscard]] const QStringList& Shown() const { return m_shown; }
    // Every line listed so far.
    [[nodiscard]] qsizetype Count() const { return m_count; }
    // Those not shown.
    [[nodiscard]] qsizetype NotShown() const { return m_count - m_shown.size(); }
    // Once every line is in: writes what is still pending to the scratch file, and makes the text
    // shown, on the thread that calls it (the work's, not the window's).
    void Finish();
    // The text shown: the lines shown, one per line, and after them how many more there are, in
    // pieces of kLinesPerPiece lines, so that a window that sets the first and appends the others
    // one at a time never holds its thread long. None before Finish.
    [[nodiscard]] const QStringList& ShownPieces() const { return m_pieces; }

    // Writes every line, one per line in UTF-8, to the file at path (WriteWholeFile). Throws
    // CFileException naming the file, or the temporary folder when the list could not be kept there.
    void SaveAs(const QString& path);

private:
    void Append(const QString& line);
    void Flush();

    qsizetype m_shownLines;
    QStringList m_shown;
    QStringList m_pieces;
    qsizetype m_count = 0;
    std::unique_ptr<ScratchFile> m_all;
    QByteArray m_pending;
    // Why the whole list could not be kept, if it could not: told when it is saved.
    std::optional<CFileException> m_keepError;
};
