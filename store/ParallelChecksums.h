#pragma once

#include "engine/ReadMonitor.h"
#include "store/FileChecksum.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class WorkProgress;

// Checksums of a list of files, computed by a few threads at once (one per core by default) and
// handed out strictly in list order: whoever takes result i has seen every result before it, so an
// operation applying them behaves exactly as one that reads the files one after the other. The
// threads first ask every path for its status (which gives the work its total of bytes), then read
// the files in list order; no more are started once the owner stops taking results: the
// destructor cancels the reads under way and waits for them.
class ParallelChecksums {
public:
    ParallelChecksums(std::vector<QString> paths, StatusFailure statusFailure, WorkProgress& progress,
                      int threads = DefaultThreadCount());
    ~ParallelChecksums();

    ParallelChecksums(const ParallelChecksums&) = delete;
    ParallelChecksums& operator=(const ParallelChecksums&) = delete;

    // Result index; waits for it. Indexes are taken in ascending order, each once.
    [[nodiscard]] FileChecksum Take(std::size_t index);

    [[nodiscard]] static int DefaultThreadCount();

private:
    static constexpr std::size_t kNotWaiting = static_cast<std::size_t>(-1);

    void Work();
    void Publish(std::size_t index, FileChecksum result);
    // The last index of the run of results that the owner waits for when result index is not there
    // yet: small files are handed over a run at a time, so that the owner sleeps and is woken once
    // per run instead of once per file.
    [[nodiscard]] std::size_t LastOfRun(std::size_t index) const;
    [[nodiscard]] bool RunReady(std::size_t first, std::size_t last) const;

    const std::vector<QString> m_paths;
    const StatusFailure m_statusFailure;
    // Below the work's own monitor, so that stopping this batch stops its reads alone.
    ReadMonitor m_reads;
    WorkProgress& m_progress;

    // Indexes are handed to the threads without a lock, so that a thread that loses its core while
    // it holds one never holds up the others.
    std::atomic<std::size_t> m_nextToQuery{0};
    std::atomic<std::size_t> m_nextToStart{0};
    std::atomic<bool> m_stopping{false};
    std::vector<PathStatus> m_statuses;          // each written once, before m_statusesDone counts it
    std::atomic<std::size_t> m_statusesDone{0};

    // Result i is written by the thread that computed it, then m_ready[i] is set; from then on only
    // the owner touches it.
    std::vector<std::optional<FileChecksum>> m_results;
    std::unique_ptr<std::atomic<bool>[]> m_ready;
    // The run of results the owner sleeps on, or kNotWaiting.
    std::atomic<std::size_t> m_waitFirst{kNotWaiting};
    std::atomic<std::size_t> m_waitLast{kNotWaiting};

    std::mutex m_mutex;   // for sleeping on the two conditions below
    std::condition_variable m_statusesComplete;
    std::condition_variable m_runReady;
    std::vector<std::jthread> m_threads;
};
