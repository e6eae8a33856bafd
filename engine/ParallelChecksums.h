#pragma once

#include "engine/DigestKind.h"
#include "engine/FileChecksum.h"
#include "engine/ReadMonitor.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <exception>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

class WorkProgress;

// Checksums of a list of files, computed by a few threads at once (one per core by default) and
// handed out strictly in list order: whoever takes result i has seen every result before it, so an
// operation applying them behaves exactly as one that reads the files one after the other. The
// threads first ask every path for its status (which gives the work its total of bytes), then read
// the files in list order, each thread several side by side (FileLanes); no more are started once
// the owner stops taking results: the destructor cancels the reads under way and waits for them.
// The threads and the owner meet only through atomics (a latch, a counter, one ready flag per
// file), never a lock.
class ParallelChecksums {
public:
    // kinds[i] is the digest of paths[i]; every file's is MD5 when kinds is empty.
    ParallelChecksums(std::vector<QString> paths, StatusFailure statusFailure, WorkProgress& progress,
                      int threads = DefaultThreadCount(), std::vector<DigestKind> kinds = {});
    ~ParallelChecksums();

    ParallelChecksums(const ParallelChecksums&) = delete;
    ParallelChecksums& operator=(const ParallelChecksums&) = delete;

    [[nodiscard]] const QString& PathAt(std::size_t index) const { return m_paths[index]; }
    // Result index, once it is in; valid until TakeResults. Indexes are waited for in ascending
    // order. A failure that is no file error (memory, the digest library) stops every thread and
    // is thrown here.
    [[nodiscard]] const FileChecksum& Wait(std::size_t index);
    // Stops the reads (the files not yet read get no result) and hands over the first count
    // results, which must have been waited for.
    [[nodiscard]] std::vector<FileChecksum> TakeResults(std::size_t count);

    [[nodiscard]] static int DefaultThreadCount();

private:
    // The last index of the run of results that the owner waits for when result index is not in yet.
    [[nodiscard]] std::size_t LastOfRun(std::size_t index) const;
    void StopAndJoin();
    void Work();
    void ReadFiles();
    // Keeps the first failure, stops the work, and wakes the owner wherever it waits.
    void Fail(std::exception_ptr failure);

    const std::vector<QString> m_paths;
    const std::vector<DigestKind> m_kinds;
    const StatusFailure m_statusFailure;
    WorkProgress& m_progress;
    // Below the work's own monitor, so that stopping this batch stops its reads alone.
    ReadMonitor m_reads;

    std::vector<PathStatus> m_statuses;  // each written once, before m_statusesDone counts it
    std::atomic<std::size_t> m_nextToQuery{0};
    std::latch m_statusesDone;
    std::atomic<std::size_t> m_nextToStart{0};
    std::atomic<bool> m_stopping{false};
    std::size_t m_filesOpenPerThread = 1;  // set before the threads start
    std::vector<FileChecksum> m_results;   // result i is written once, before m_ready[i]
    std::unique_ptr<std::atomic<bool>[]> m_ready;
    std::atomic<bool> m_failureClaimed{false};
    std::atomic<bool> m_failed{false};
    std::exception_ptr m_failure;  // written once, before m_failed is set
    std::vector<std::jthread> m_threads;
};
