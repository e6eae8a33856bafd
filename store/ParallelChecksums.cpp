#include "store/ParallelChecksums.h"

#include "store/WorkProgress.h"

#include <QThread>

#include <algorithm>
#include <utility>

#include <pthread.h>
#include <sys/stat.h>

ParallelChecksums::ParallelChecksums(std::vector<QString> paths, StatusFailure statusFailure, WorkProgress& progress,
                                     int threads)
    : m_paths(std::move(paths)),
      m_statusFailure(statusFailure),
      m_progress(progress),
      m_statuses(m_paths.size()),
      m_results(m_paths.size())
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
        m_stopping = true;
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
    std::unique_lock lock(m_mutex);
    m_resultReady.wait(lock, [&] { return m_results[index].has_value(); });
    FileChecksum result = std::move(*m_results[index]);
    m_results[index].reset();
    return result;
}

void ParallelChecksums::Work()
{
    ::pthread_setname_np(::pthread_self(), "quillet-md5");
    for (;;) {
        std::size_t index = 0;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping || m_nextToQuery == m_paths.size())
                break;
            index = m_nextToQuery++;
        }
        m_statuses[index] = QueryPathStatus(m_paths[index]);
        // Only a regular file's bytes are read.
        if (m_statuses[index].m_found && S_ISREG(m_statuses[index].m_status.m_mode))
            m_progress.m_bytesTotal.fetch_add(m_statuses[index].m_status.m_size);
        bool last = false;
        {
            const std::lock_guard lock(m_mutex);
            last = ++m_statusesDone == m_paths.size();
        }
        if (last)
            m_statusesComplete.notify_all();
    }
    {
        std::unique_lock lock(m_mutex);
        m_statusesComplete.wait(lock, [&] { return m_stopping || m_statusesDone == m_paths.size(); });
    }

    for (;;) {
        std::size_t index = 0;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping || m_nextToStart == m_paths.size())
                return;
            index = m_nextToStart++;
        }
        FileChecksum result;
        // After a cancel the files not yet started are not read at all.
        if (m_reads.IsCancelled())
            result.m_error = CFileException(CFileException::cancelled, -1, m_paths[index]);
        else
            result = ComputeFileChecksum(m_paths[index], m_statuses[index], m_statusFailure, &m_reads);
        {
            const std::lock_guard lock(m_mutex);
            m_results[index] = std::move(result);
        }
        m_resultReady.notify_all();
    }
}
