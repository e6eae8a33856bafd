#pragma once

#include "engine/ReadMonitor.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

// What one piece of long work (a refresh, an add, the start-up load) has done so far, readable from
// the user-interface thread while the work runs on others, and its cancel switch.
class WorkProgress {
public:
    ReadMonitor m_reads;
    std::atomic<std::uint64_t> m_bytesTotal{0};
    std::atomic<int> m_filesDone{0};
    std::atomic<int> m_filesTotal{0};

    void Cancel() { m_reads.cancelled.store(true); }
    [[nodiscard]] bool IsCancelled() const { return m_reads.cancelled.load(); }

    // The file the work waits for now.
    void SetCurrentFile(const QString& path);
    [[nodiscard]] QString GetCurrentFile() const;

private:
    mutable std::mutex m_mutex;
    QString m_currentFile;
};
