/*
 * Checks md5sum entries against the files they name. Each name is resolved against a base
 * directory, its file is checksummed, and the outcome becomes a verdict. VerifyMd5SumDocument
 * reads the files through ParallelChecksums and takes the results in entry order.
 * AggregateMd5SumResults then counts the verdicts and collects every non-match, and it expects its
 * results to line up index by index with the entries.
 */
#include "store/Md5SumVerification.h"

#include "store/FileChecksum.h"
#include "store/ParallelChecksums.h"
#include "store/WorkProgress.h"

#include <cerrno>
#include <cstddef>
#include <string>

namespace {

Md5SumResult ResultOf(const Md5SumEntry& entry, const FileChecksum& computed)
{
    Md5SumResult result;
    if (computed.m_outcome != FileChecksum::Outcome::Computed) {
        // A result that was not computed carries m_error here, because IsAnError keeps
        // ComputeFileChecksum from returning Gone. ENOENT means no such file and ENOTDIR means a
        // folder on the way is missing; both count as Missing.
        const long osError = computed.m_error->m_lOsError;
        const bool gone = osError == ENOENT || osError == ENOTDIR;
        result.verdict = gone ? Md5SumVerdict::Missing : Md5SumVerdict::Unreadable;
        result.error = computed.m_error;
        return result;
    }
    result.actual = computed.m_text;
    // Hex case is ignored, so an upper-case expected digest matches the lower- or upper-case text
    // computed.
    const bool same = QString::compare(entry.expected, result.actual, Qt::CaseInsensitive) == 0;
    result.verdict = same ? Md5SumVerdict::Match : Md5SumVerdict::Mismatch;
    return result;
}

} // namespace

QString Md5SumBaseDirectory(const QString& checksumFilePath)
{
    // For example, "/a/sums.md5" gives "/a", "/sums.md5" gives "/", and "sums.md5" gives ".".
    const qsizetype slash = checksumFilePath.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return checksumFilePath.left(slash);
}

QString ResolveMd5SumPath(const QString& name, const QString& baseDirectory)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return name;
    // A base of "/" is not doubled: "/" plus "x" gives "/x".
    if (baseDirectory.endsWith(u'/'))
        return baseDirectory + name;
    return baseDirectory + u'/' + name;
}

Md5SumResult VerifyMd5SumEntry(const Md5SumEntry& entry, const QString& baseDirectory)
{
    const QString path = ResolveMd5SumPath(entry.path, baseDirectory);
    return ResultOf(entry, ComputeFileChecksum(path, QueryPathStatus(path), StatusFailure::IsAnError, nullptr));
}

Md5SumReport AggregateMd5SumResults(const Md5SumDocument& document, const std::vector<Md5SumResult>& results)
{
    Md5SumReport report;
    report.malformed = document.malformed;
    for (std::size_t i = 0; i < document.entries.size(); ++i) {
        // at() throws std::out_of_range when results is shorter than document.entries.
        const Md5SumResult& result = results.at(i);
        switch (result.verdict) {
        case Md5SumVerdict::Match:
            ++report.matched;
            // continue skips the push below, so matches never reach problems.
            continue;
        case Md5SumVerdict::Mismatch:
            ++report.mismatched;
            break;
        case Md5SumVerdict::Missing:
            ++report.missing;
            break;
        case Md5SumVerdict::Unreadable:
            ++report.unreadable;
            break;
        }
        report.problems.push_back({document.entries[i], result});
    }
    return report;
}

Md5SumReport VerifyMd5SumDocument(const Md5SumDocument& document, const QString& baseDirectory, WorkProgress& progress)
{
    std::vector<QString> paths;
    paths.reserve(document.entries.size());
    for (const Md5SumEntry& entry : document.entries)
        paths.push_back(ResolveMd5SumPath(entry.path, baseDirectory));
    // The total is added to, not assigned, so counts already in progress are kept.
    progress.m_filesTotal += static_cast<int>(paths.size());
    // The constructor starts the threads. They query every status, then read the files while the
    // loop below takes the results.
    ParallelChecksums checksums(paths, StatusFailure::IsAnError, progress);

    std::vector<Md5SumResult> results;
    results.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        progress.SetCurrentFile(paths[i]);
        // Take waits until result i is ready; taking in index order keeps results[i] paired with
        // entries[i].
        const FileChecksum computed = checksums.Take(i);
        ++progress.m_filesDone;
        // A cancel ends the check; a report of what was checked so far would read as a verdict.
        if (computed.m_error && computed.m_error->m_cause == CFileException::cancelled)
            throw *computed.m_error;
        // The result is judged against the entry at the same index, which Take has just delivered.
        results.push_back(ResultOf(document.entries[i], computed));
    }
    return AggregateMd5SumResults(document, results);
}
