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

}  // namespace

ParallelChecksums::ParallelChecksums(std::vector<QString> paths, StatusFailure statusFailure, WorkProgress& progress,
                                     int threads, std::vector<DigestKind> kinds)
    : m_paths(std::move(paths)), m_kinds(std::move(kinds)), m_statusFailure(statusFailure), m_progress(progress),
      m_statuses(m_paths.size()), m_statusesDone(static_cast<std::ptrdiff_t>(m_paths.size())),
      m_results(m_paths.size()), m_ready(std::make_unique<std::atomic<bool>[]>(m_paths.size()))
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
    StopAndJoin();
}

void ParallelChecksums::StopAndJoin()
{
    m_stopping.store(true);
    // Reads under way end at their next report. The work's own switch stays as it is: the owner
    // stopping here (at an error) is no cancel by the user.
    m_reads.cancelled.store(true);
    m_threads.clear();
}

int ParallelChecksums::DefaultThreadCount()
{
    return std::max(1, QThread::idealThreadCount());
}

const FileChecksum& ParallelChecksums::Wait(std::size_t index)
{
    if (!m_ready[index].load(std::memory_order_acquire)) {
        // Files are started in list order, so once the run's last result is in, the others mostly are.
        for (std::size_t i = LastOfRun(index) + 1; i-- > index;)
            m_ready[i].wait(false, std::memory_order_acquire);
    }
    // A failing thread sets every flag after m_failed, so a flag it set shows the failure here.
    if (m_failed.load(std::memory_order_acquire))
        std::rethrow_exception(m_failure);
    return m_results[index];
}

std::vector<FileChecksum> ParallelChecksums::TakeResults(std::size_t count)
{
    StopAndJoin();
    m_results.resize(count);
    return std::move(m_results);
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
    m_progress.m_bytesTotalKnown.store(true);
    try {
        ReadFiles();
    } catch (...) {
        Fail(std::current_exception());
    }
}

void ParallelChecksums::Fail(std::exception_ptr failure)
{
    if (m_failureClaimed.exchange(true))
        return;
    m_stopping.store(true);
    m_reads.cancelled.store(true);
    m_failure = std::move(failure);
    m_failed.store(true, std::memory_order_release);
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        m_ready[i].store(true, std::memory_order_release);
        m_ready[i].notify_one();
    }
}

void ParallelChecksums::ReadFiles()
{
    const std::size_t count = m_paths.size();
    FileLanes lanes(m_filesOpenPerThread, m_statusFailure, &m_reads);
    lanes.ReadAll(
        [this, count]() -> std::optional<std::size_t> {
            if (m_stopping.load())
                return std::nullopt;
            const std::size_t index = m_nextToStart.fetch_add(1);
            return index < count ? std::optional<std::size_t>(index) : std::nullopt;
        },
        m_paths, m_statuses, m_kinds,
        [this](std::size_t index, FileChecksum result) {
            m_results[index] = std::move(result);
            m_ready[index].store(true, std::memory_order_release);
            m_ready[index].notify_one();
        });
}
