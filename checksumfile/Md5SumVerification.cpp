/*
 * Checks checksum-file entries with its own threads. ParallelVerification resolves every path. Its
 * workers first query each path's status, adding regular files' sizes to the progress byte total,
 * then wait on a latch until every status is in before reading files. That way the byte total is
 * complete before any bytes are counted. Each result goes to its entry's slot. The first non-file
 * exception is kept, cancels the progress, and is rethrown once all workers have joined.
 * VerifyChecksumDocument wraps this with the file count, the thread count, the cancel check and
 * the report.
 */
#include "checksumfile/Md5SumVerification.h"

#include "platform/CFile.h"

#include "engine/FileChecksum.h"
#include "engine/WorkProgress.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <exception>
#include <latch>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/stat.h>

namespace {

// Same mapping as elsewhere: a non-Computed outcome becomes Missing when CFile::DoesNotExist
// accepts its OS error, otherwise Unreadable. The expected hex is compared as Latin-1 text
// ignoring case.
ChecksumFileResult ResultOf(const ChecksumFileEntry& entry, const FileChecksum& computed)
{
    ChecksumFileResult result;
    if (computed.m_outcome != FileChecksum::Outcome::Computed) {
        const bool missing = CFile::DoesNotExist(computed.m_error->m_lOsError);
        result.verdict = missing ? ChecksumVerdict::Missing : ChecksumVerdict::Unreadable;
        result.error = computed.m_error;
        return result;
    }
    result.actual = computed.m_text;
    const bool same = QString::compare(QLatin1StringView(entry.expected), result.actual, Qt::CaseInsensitive) == 0;
    result.verdict = same ? ChecksumVerdict::Match : ChecksumVerdict::Mismatch;
    return result;
}

// Counts the latch down in its destructor, so a status query that throws still counts and no
// worker waits for ever.
struct CountDown {
    std::latch& latch;
    ~CountDown() { latch.count_down(); }
};

// The entries' files read by a few threads, each taking the next entry not yet taken: first every
// path's status (which gives the work its total of bytes), then the files. The order of the reads
// does not matter, since each result goes to its entry's place.
class ParallelVerification {
public:
    // The latch starts at the number of entries, one count per status query. Statuses and results
    // are sized up front so threads can write by index without any reallocation.
    ParallelVerification(const ChecksumFileDocument& document, const QString& baseDirectory, WorkProgress& progress)
        : m_document(document), m_progress(progress), m_statuses(document.entries.size()),
          m_statusesDone(static_cast<std::ptrdiff_t>(document.entries.size())), m_results(document.entries.size())
    {
        m_paths.reserve(document.entries.size());
        for (const ChecksumFileEntry& entry : document.entries)
            m_paths.push_back(ResolveChecksumFilePath(entry.Path(), baseDirectory));
    }

    // With no entries no worker starts and the empty results are returned; more threads than
    // entries would only idle.
    std::vector<ChecksumFileResult> Run(int threads)
    {
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(threads), m_paths.size());
        {
            // The jthreads join when this block ends, so m_failure and m_results are read only
            // after every worker has finished.
            std::vector<std::jthread> workers;
            workers.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                workers.emplace_back([this] { Work(); });
        }
        if (m_failure)
            std::rethrow_exception(m_failure);
        return std::move(m_results);
    }

private:
    void Work()
    {
        ::pthread_setname_np(::pthread_self(), "quillet-verify");
        try {
            const std::size_t count = m_paths.size();
            // fetch_add hands each index to exactly one thread, whichever asks first.
            for (std::size_t i = m_nextToQuery.fetch_add(1); i < count; i = m_nextToQuery.fetch_add(1)) {
                // Counted however the query ends, so that no thread waits for it for ever.
                const CountDown counted{m_statusesDone};
                m_statuses[i] = QueryPathStatus(m_paths[i]);
                // Only a regular file that was found adds its size; folders and missing paths add
                // nothing.
                if (m_statuses[i].m_found && S_ISREG(m_statuses[i].m_status.m_mode))
                    m_progress.m_bytesTotal.fetch_add(m_statuses[i].m_status.m_size);
            }
            // Every thread waits here until all statuses are written, which also makes them
            // visible to whichever thread reads each file.
            m_statusesDone.wait();
            // The cancel is checked before each read, so a cancel leaves later entries with their
            // default Unreadable result.
            for (std::size_t i = m_nextToRead.fetch_add(1); i < count && !m_progress.IsCancelled();
                 i = m_nextToRead.fetch_add(1)) {
                m_progress.SetCurrentFile(m_paths[i]);
                const ChecksumFileEntry& entry = m_document.entries[i];
                // The status already queried is passed in, and the entry's own digest is used.
                m_results[i] = ResultOf(entry, ComputeFileChecksum(m_paths[i], m_statuses[i], StatusFailure::IsAnError,
                                                                   &m_progress.m_reads, entry.digest));
                ++m_progress.m_filesDone;
            }
        } catch (...) {
            // Not a file error (those are results): the library refused a digest, or memory ran out.
            const std::lock_guard lock(m_failureMutex);
            // Only the first exception is kept; later ones from other threads are dropped.
            if (!m_failure)
                m_failure = std::current_exception();
            // Cancelling stops the other threads at their next read, so the failure is rethrown
            // without waiting for every file.
            m_progress.Cancel();
        }
    }

    const ChecksumFileDocument& m_document;
    WorkProgress& m_progress;
    std::vector<QString> m_paths;
    std::vector<PathStatus> m_statuses; // each written once, before m_statusesDone counts it
    // Separate counters let the two phases each hand out every index once.
    std::atomic<std::size_t> m_nextToQuery{0};
    std::latch m_statusesDone;
    std::atomic<std::size_t> m_nextToRead{0};
    std::vector<ChecksumFileResult> m_results; // each written by one thread, read after all have ended
    std::mutex m_failureMutex;
    std::exception_ptr m_failure;
};

} // namespace

// Example: "/x/SUMS" gives "/x", "SUMS" gives ".", and "/SUMS" gives "/".
QString ChecksumFileBaseDirectory(const QString& checksumFilePath)
{
    const qsizetype slash = checksumFilePath.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return checksumFilePath.left(slash);
}

// Example: "a" against "/x/" gives "/x/a"; an absolute or empty name is returned unchanged.
QString ResolveChecksumFilePath(const QString& name, const QString& baseDirectory)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return name;
    if (baseDirectory.endsWith(u'/'))
        return baseDirectory + name;
    return baseDirectory + u'/' + name;
}

// Checks one entry on its own: no statuses are queried first and no file or byte totals are added,
// only what the monitor is given.
ChecksumFileResult VerifyChecksumEntry(const ChecksumFileEntry& entry, const QString& baseDirectory,
                                       ReadMonitor* monitor)
{
    return ResultOf(entry, ComputeFileDigest(ResolveChecksumFilePath(entry.Path(), baseDirectory), entry.digest, monitor));
}

ChecksumFileReport AggregateChecksumResults(const ChecksumFileDocument& document,
                                            const std::vector<ChecksumFileResult>& results)
{
    ChecksumFileReport report;
    // The malformed lines are copied as they stand; only entries are counted below.
    report.malformed = document.malformed;
    for (const DigestKind kind : kAllDigestKinds) {
        const auto ofKind = [kind](const ChecksumFileEntry& entry) { return entry.digest == kind; };
        if (std::any_of(document.entries.begin(), document.entries.end(), ofKind))
            report.digests.push_back(kind);
    }
    for (std::size_t i = 0; i < document.entries.size(); ++i) {
        const ChecksumFileResult& result = results.at(i);
        switch (result.verdict) {
        case ChecksumVerdict::Match:
            ++report.matched;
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

ChecksumFileReport VerifyChecksumDocument(const ChecksumFileDocument& document, const QString& baseDirectory,
                                          WorkProgress& progress, int threads)
{
    // The files are added to the progress total before any is read, one per entry.
    progress.m_filesTotal += static_cast<int>(document.entries.size());
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount());
    const std::vector<ChecksumFileResult> results = ParallelVerification(document, baseDirectory, progress).Run(threads);
    // A cancel ends the check; a report of what was checked so far would read as a verdict.
    if (progress.IsCancelled())
        throw CFileException(CFileException::cancelled, -1, QString());
    return AggregateChecksumResults(document, results);
}
