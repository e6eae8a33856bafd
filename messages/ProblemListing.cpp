/*
 * Collects the check's failing lines: each is shown until the shown list is full, and buffered as
 * UTF-8 that goes to a scratch file in 64 KiB pieces. Finish and SaveAs both flush first.
 */
#include "messages/ProblemListing.h"

#include "messages/VerificationReportText.h"
#include "platform/ScratchFile.h"
#include "platform/WholeFileWrite.h"

#include <QLocale>

namespace {

// Written to the scratch file in pieces of this size rather than line by line.
constexpr qsizetype kWriteSize = 1 << 16;

}  // namespace

ProblemListing::ProblemListing(qsizetype shownLines) : m_shownLines(shownLines) {}

ProblemListing::~ProblemListing() = default;

void ProblemListing::Add(const ChecksumFileProblem& problem)
{
    Append(ProblemLineText(problem));
}

void ProblemListing::Add(const ChecksumFileMalformedLine& line)
{
    Append(MalformedLineText(line));
}

void ProblemListing::Append(const QString& line)
{
    ++m_count;
    if (m_shown.size() < m_shownLines)
        m_shown.append(line);
    // After a scratch-file failure nothing more is buffered, but counting and showing go on.
    if (m_keepError)
        return;
    m_pending += line.toUtf8();
    m_pending += '\n';
    if (m_pending.size() >= kWriteSize)
        Flush();
}

void ProblemListing::Flush()
{
    if (m_keepError || m_pending.isEmpty())
        return;
    try {
        // The scratch file is made on the first flush that has bytes, so a check with no failing
        // lines never creates one.
        if (!m_all)
            m_all = std::make_unique<ScratchFile>();
        m_all->Append(m_pending);
    } catch (const CFileException& error) {
        // The check goes on without the whole list; only its save fails, and says why.
        m_keepError = error;
        m_all.reset();
    }
    m_pending.clear();
}

void ProblemListing::Finish()
{
    Flush();
    m_pieces.clear();
    for (qsizetype at = 0; at < m_shown.size(); at += kLinesPerPiece)
        m_pieces.append(m_shown.mid(at, kLinesPerPiece).join(u'\n'));
    // The unshown count, grouped with Japanese digit separators, joins the end of the last piece.
    if (NotShown() > 0)
        m_pieces.last() +=
            QStringLiteral("\n…ほか %1 行 (すべての行は「一覧を保存...」で書き出せます)")
                .arg(QLocale(QLocale::Japanese, QLocale::Japan).toString(static_cast<qlonglong>(NotShown())));
}

void ProblemListing::SaveAs(const QString& path)
{
    Flush();
    if (m_keepError)
        throw *m_keepError;
    // No scratch file and no error after Flush means no line was ever listed, so the file is
    // written empty.
    if (!m_all) {
        WriteWholeFile(path, QByteArrayView());
        return;
    }
    WriteWholeFileFrom(path, m_all->fd());
}
