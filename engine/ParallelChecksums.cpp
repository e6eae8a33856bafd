#include "engine/ParallelChecksums.h"

#include "engine/FileLanes.h"
#include "engine/WorkProgress.h"
#include "platform/HeldFolder.h"

#include <QThread>

#include <algorithm>
#include <cstdint>
#include <utility>

#include <pthread.h>
#include <sys/stat.h>

namespace {

// When the owner has to wait, it waits for a run of results of at most this many files and bytes:
// short enough that the list's progress stays current, long enough that waking the owner costs
// nothing beside reading small files.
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
      m_statusesDone(static_cast<std::ptrdiff_t>(m_paths.size())),
      m_results(m_paths.size()),
      m_ready(std::make_unique<std::atomic<bool>[]>(m_paths.size()))
{
    m_reads.parent = &progress.m_reads;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), m_paths.size());
    // Each thread keeps as many files open as share one multi-message digest, but no more than its
    // share of the list: a few large files are read by all threads, not side by side by one.
    if (count > 0)
        m_filesOpenPerThread = std::min((m_paths.size() + count - 1) / count, md5::kMaxLanes);
    m_threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_threads.emplace_back([this] { Work(); });
}

ParallelChecksums::~ParallelChecksums()
{
    m_stopping.store(true);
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
    if (!m_ready[index].load(std::memory_order_acquire)) {
        // Files are started in list order, so once the run's last result is in, the others mostly are.
        for (std::size_t i = LastOfRun(index) + 1; i-- > index;)
            m_ready[i].wait(false, std::memory_order_acquire);
    }
    FileChecksum result = std::move(*m_results[index]);
    m_results[index].reset();
    return result;
}

std::size_t ParallelChecksums::LastOfRun(std::size_t index) const
{
    // The sizes are known once every status is in; until then the owner waits for one file.
    if (!m_statusesDone.try_wait())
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

void ParallelChecksums::Work()
{
    ::pthread_setname_np(::pthread_self(), "quillet-md5");
    const std::size_t count = m_paths.size();
    // Every status first, however the batch ends: they are quick, and the latch needs them all.
    HeldFolder folder;
    for (std::size_t index = m_nextToQuery.fetch_add(1); index < count; index = m_nextToQuery.fetch_add(1)) {
        m_statuses[index] = QueryPathStatus(m_paths[index], folder);
        m_progress.m_bytesTotal.fetch_add(BytesToRead(m_statuses[index]));
        m_statusesDone.count_down();
    }
    m_statusesDone.wait();

    FileLanes lanes(m_filesOpenPerThread, m_statusFailure, &m_reads);
    lanes.ReadAll(
        [this, count]() -> std::optional<std::size_t> {
            if (m_stopping.load())
                return std::nullopt;
            const std::size_t index = m_nextToStart.fetch_add(1);
            return index < count ? std::optional<std::size_t>(index) : std::nullopt;
        },
        m_paths, m_statuses,
        [this](std::size_t index, FileChecksum result) {
            m_results[index] = std::move(result);
            m_ready[index].store(true, std::memory_order_release);
            m_ready[index].notify_one();
        });
}
