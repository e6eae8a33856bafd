/*
 * Checks a checksum file one run of lines at a time, so memory holds the file's bytes and one run
 * rather than every result. Each run comes from ChecksumFileParser, has its files read by
 * VerifyChecksumDocument, and has its counts folded into one report. Its unmatched lines go to the
 * receiver before the next run is parsed. The progress total starts from an estimate based on line
 * count and is corrected to the real number of entries at the end.
 */
#include "checksumfile/ChecksumFileCheck.h"

#include "checksumfile/ChecksumFile.h"
#include "engine/WorkProgress.h"
#include "platform/CFileException.h"

#include <QByteArray>

#include <optional>

void HandOverInLineOrder(const ChecksumFileReport& report, ChecksumFileLines& lines)
{
    std::size_t p = 0;
    std::size_t m = 0;
    while (p < report.problems.size() || m < report.malformed.size()) {
        const bool takeProblem =
            m == report.malformed.size() ||
            (p < report.problems.size() && report.problems[p].entry.lineNumber < report.malformed[m].lineNumber);
        if (takeProblem)
            lines.Add(report.problems[p++]);
        else
            lines.Add(report.malformed[m++]);
    }
}

ChecksumFileCheck CheckChecksumFile(const QString& path, WorkProgress& progress, ChecksumFileLines& notMatched,
                                    std::size_t linesAtOnce)
{
    ChecksumFileCheck check;
    const std::optional<QByteArray> bytes = ReadChecksumFileBytes(path, progress);
    // Only a file over the size limit yields no bytes; read errors throw instead.
    if (!bytes) {
        check.tooLarge = true;
        return check;
    }
    // Every line may name a file: the count that the progress shows from the start. Each run's own
    // count, which the reading adds, is taken back.
    const int estimated = static_cast<int>(bytes->count('\n') + (bytes->endsWith('\n') ? 0 : 1));
    progress.m_filesTotal += estimated;
    int entries = 0;
    const QString baseDirectory = ChecksumFileBaseDirectory(path);
    ChecksumFileParser parser(*bytes, DigestOfChecksumFileName(path), &progress.m_reads);
    while (!parser.AtEnd()) {
        const ChecksumFileDocument run = parser.Next(linesAtOnce);
        const int count = static_cast<int>(run.entries.size());
        // A run with no entries holds only malformed lines, so it is counted without reading any
        // files.
        const ChecksumFileReport part =
            count > 0 ? VerifyChecksumDocument(run, baseDirectory, progress) : AggregateChecksumResults(run, {});
        progress.m_filesTotal -= count;
        entries += count;
        // Add merges only counts and digests, never the problem lists, so check.report's lists
        // stay empty as the header promises.
        check.report.Add(part);
        HandOverInLineOrder(part, notMatched);
    }
    // Swaps the estimate for the real count: an estimate of 10 lines and 7 entries leaves the
    // total 7 higher than before the check.
    progress.m_filesTotal += entries - estimated;
    return check;
}
