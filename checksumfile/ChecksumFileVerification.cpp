/*
 * Checks parsed checksum-file entries against the files they name. Each entry's name is resolved
 * against the base directory, all digests are computed in one ComputeChecksums call with a digest
 * kind per path, and each computed value becomes a verdict. AggregateChecksumResults turns
 * verdicts and unusable lines into a report, and VerifyChecksumDocument chains the two steps.
 * ChecksumFileReport::Add merges the reports of consecutive runs of one file into one report.
 */
#include "checksumfile/ChecksumFileVerification.h"

#include "engine/ComputeChecksums.h"
#include "engine/FileChecksum.h"
#include "engine/WorkProgress.h"
#include "platform/CFile.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace {

// A failed computation counts as Missing when CFile::DoesNotExist accepts its OS error, otherwise
// as Unreadable, and keeps the error. m_error is dereferenced, so any outcome other than Computed
// must carry one. The expected bytes are read as Latin-1 and compared ignoring case, so "AB12"
// matches "ab12".
ChecksumFileResult ResultOf(const ChecksumFileEntry& entry, const FileChecksum& computed)
{
    ChecksumFileResult result;
    if (computed.m_outcome != FileChecksum::Outcome::Computed) {
        const bool missing = CFile::DoesNotExist(computed.m_error->m_lOsError);
        result.verdict = missing ? ChecksumVerdict::Missing : ChecksumVerdict::Unreadable;
        result.error = *computed.m_error;
        return result;
    }
    result.actual = computed.m_text;
    const bool same = QString::compare(QLatin1StringView(entry.expected), result.actual, Qt::CaseInsensitive) == 0;
    result.verdict = same ? ChecksumVerdict::Match : ChecksumVerdict::Mismatch;
    return result;
}

}  // namespace

// Example: "/data/SUMS" gives "/data", "SUMS" gives ".", and "/SUMS" gives "/" rather than an
// empty string.
QString ChecksumFileBaseDirectory(const QString& checksumFilePath)
{
    const qsizetype slash = checksumFilePath.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return checksumFilePath.left(slash);
}

// Example: "a/b" against "/data" gives "/data/a/b"; against "/" it gives "/a/b" with no doubled
// slash.
QString ResolveChecksumFilePath(const QString& name, const QString& baseDirectory)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return name;
    if (baseDirectory.endsWith(u'/'))
        return baseDirectory + name;
    return baseDirectory + u'/' + name;
}

// The later report's lines all come after this one's, so a fault's first line number is taken from
// later only when this report has none of that fault.
void ChecksumFileReport::Add(const ChecksumFileReport& later)
{
    matched += later.matched;
    mismatched += later.mismatched;
    missing += later.missing;
    unreadable += later.unreadable;
    for (auto [lines, laterLines] :
         {std::pair{&malformedLines, &later.malformedLines}, std::pair{&ambiguousLines, &later.ambiguousLines}}) {
        if (lines->count == 0)
            lines->first = laterLines->first;
        lines->count += laterLines->count;
    }
    // set_union expects both lists sorted and writes a kind that is in both only once.
    std::vector<DigestKind> both;
    std::set_union(digests.begin(), digests.end(), later.digests.begin(), later.digests.end(),
                   std::back_inserter(both));
    digests = std::move(both);
}

ChecksumFileReport AggregateChecksumResults(const ChecksumFileDocument& document,
                                            const std::vector<ChecksumFileResult>& results)
{
    ChecksumFileReport report;
    report.malformed = document.malformed;
    for (const ChecksumFileMalformedLine& line : document.malformed) {
        // The post-increment makes only the first line of each fault set first.
        FaultyLines& lines = line.fault == LineFault::AmbiguousDigest ? report.ambiguousLines : report.malformedLines;
        if (lines.count++ == 0)
            lines.first = line.lineNumber;
    }
    // Walking kAllDigestKinds lists each digest once, in that order, however many entries use it.
    for (const DigestKind kind : kAllDigestKinds) {
        const auto ofKind = [kind](const ChecksumFileEntry& entry) { return entry.digest == kind; };
        if (std::any_of(document.entries.begin(), document.entries.end(), ofKind))
            report.digests.push_back(kind);
    }
    for (std::size_t i = 0; i < document.entries.size(); ++i) {
        // at() throws std::out_of_range when there are fewer results than entries.
        const ChecksumFileResult& result = results.at(i);
        switch (result.verdict) {
        case ChecksumVerdict::Match:
            ++report.matched;
            // continue skips the push below, so matches never become problems.
            continue;
        case ChecksumVerdict::Mismatch:
            ++report.mismatched;
            break;
        case ChecksumVerdict::Missing:
            ++report.missing;
            break;
        case ChecksumVerdict::Unreadable:
            ++report.unreadable;
            break;
        }
        report.problems.push_back({document.entries[i], result});
    }
    return report;
}

std::vector<ChecksumFileResult> VerifyChecksumEntries(const ChecksumFileDocument& document,
                                                      const QString& baseDirectory, WorkProgress& progress)
{
    std::vector<QString> paths;
    std::vector<DigestKind> kinds;
    paths.reserve(document.entries.size());
    kinds.reserve(document.entries.size());
    for (const ChecksumFileEntry& entry : document.entries) {
        paths.push_back(ResolveChecksumFilePath(entry.Path(), baseDirectory));
        kinds.push_back(entry.digest);
    }
    // Each path carries its entry's digest kind, so one call serves a file with mixed digests;
    // computed[i] is paired with entries[i] below.
    const std::vector<FileChecksum> computed =
        ComputeChecksums(std::move(paths), StatusFailure::IsAnError, FailedFile::IsKept, progress, std::move(kinds));
    std::vector<ChecksumFileResult> results;
    results.reserve(computed.size());
    for (std::size_t i = 0; i < computed.size(); ++i)
        results.push_back(ResultOf(document.entries[i], computed[i]));
    // A cancel ends the check; a report of what was checked so far would read as a verdict.
    if (progress.IsCancelled())
        throw CFileException(CFileException::cancelled, -1, QString());
    return results;
}

ChecksumFileReport VerifyChecksumDocument(const ChecksumFileDocument& document, const QString& baseDirectory,
                                          WorkProgress& progress)
{
    return AggregateChecksumResults(document, VerifyChecksumEntries(document, baseDirectory, progress));
}
