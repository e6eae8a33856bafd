#include "store/ParallelChecksums.h"

#include "store/WorkProgress.h"

#include <QThread>

#include <algorithm>
#include <cstdint>
#include <utility>

#include <sys/stat.h>

namespace {

// A run of results handed over together holds at most this many files and bytes: short enough
// that the progress the owner shows stays current, long enough that waking the owner costs
// nothing beside reading the files.
constexpr std::size_t kRunFiles = 64;
constexpr std::uint64_t kRunBytes = 1 << 20;

std::uint64_t BytesToRead(const PathStatus& status)
{
    // Only a regular file's bytes are read.
    return status.m_found && S_ISREG(status.m_status.m_mode) ? status.m_status.m_size : 0;
}

} // namespace

ParallelChecksums::ParallelChecksums(std::vector<QString> paths, StatusFailure statusFailure, WorkProgress& progress,
                                     int threads)
    : m_paths(std::move(paths)),
      m_statusFailure(statusFailure),
      m_progress(progress),
      m_statuses(m_paths.size()),
      m_results(m_paths.size()),
      m_ready(std::make_unique<std::atomic<bool>[]>(m_paths.size()))
{
    m_reads.parent = &progress.m_reads;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), m_paths.size());
    m_threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_threads.emplace_back([this] { Work(); });
}

ParallelChecksums::~ParallelChecksums()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping.store(true);
    }
    m_statusesComplete.notify_all();
    // Reads under way end at their next report. The work's own switch stays as it is: the owner
    // stopping here (at an error) is no cancel by the user.
    m_reads.cancelled.store(true);
    for (std::jthread& thread : m_threads)
        thread.join();
}

int ParallelChecksums::DefaultThreadCount()
{
    return std::max(1, QThread::idealThreadCount());
}

FileChecksum ParallelChecksums::Take(std::size_t index)
{
    if (!m_ready[index].load()) {
        const std::size_t last = LastOfRun(index);
        std::unique_lock lock(m_mutex);
        // Announced before the run is looked at, and the threads look at the announcement after
        // they have set a result ready: either the owner sees the result or its thread sees the
        // owner waiting.
        m_waitFirst.store(index);
        m_waitLast.store(last);
        m_runReady.wait(lock, [&] { return RunReady(index, last); });
        m_waitLast.store(kNotWaiting);
        m_waitFirst.store(kNotWaiting);
    }
    FileChecksum result = std::move(*m_results[index]);
    m_results[index].reset();
    return result;
}

std::size_t ParallelChecksums::LastOfRun(std::size_t index) const
{
    // The sizes are known once every status is in; until then the owner waits for one file.
    if (m_statusesDone.load() != m_paths.size())
        return index;
    std::size_t last = index;
    std::uint64_t bytes = BytesToRead(m_statuses[index]);
    while (last + 1 < m_paths.size() && last + 1 - index < kRunFiles) {
        bytes += BytesToRead(m_statuses[last + 1]);
        if (bytes > kRunBytes)
            break;
        ++last;
    }
    return last;
}

bool ParallelChecksums::RunReady(std::size_t first, std::size_t last) const
{
    for (std::size_t i = first; i <= last; ++i) {
        if (!m_ready[i].load())
            return false;
    }
    return true;
}

void ParallelChecksums::Publish(std::size_t index, FileChecksum result)
{
    m_results[index] = std::move(result);
    m_ready[index].store(true);
    const std::size_t last = m_waitLast.load();
    if (last == kNotWaiting || index > last)
        return;
    const std::size_t first = m_waitFirst.load();
    if (index < first || !RunReady(first, last))
        return;
    // Taken once, so that the owner is either still before its wait, and will see the run ready,
    // or asleep in it, and hears this.
    { const std::lock_guard lock(m_mutex); }
    m_runReady.notify_one();
}

void ParallelChecksums::Work()
{
    for (;;) {
        if (m_stopping.load())
            break;
        const std::size_t index = m_nextToQuery.fetch_add(1);
        if (index >= m_paths.size())
            break;
        m_statuses[index] = QueryPathStatus(m_paths[index]);
        m_progress.m_bytesTotal.fetch_add(BytesToRead(m_statuses[index]));
        if (m_statusesDone.fetch_add(1) + 1 == m_paths.size()) {
            { const std::lock_guard lock(m_mutex); }
            m_statusesComplete.notify_all();
        }
    }
    {
        std::unique_lock lock(m_mutex);
        m_statusesComplete.wait(lock, [&] { return m_stopping.load() || m_statusesDone.load() == m_paths.size(); });
    }

    for (;;) {
        if (m_stopping.load())
            return;
        const std::size_t index = m_nextToStart.fetch_add(1);
        if (index >= m_paths.size())
            return;
        FileChecksum result;
        // After a cancel the files not yet started are not read at all.
        if (m_reads.IsCancelled())
            result.m_error = CFileException(CFileException::cancelled, -1, m_paths[index]);
        else
            result = ComputeFileChecksum(m_paths[index], m_statuses[index], m_statusFailure, &m_reads);
        Publish(index, std::move(result));
    }
}
