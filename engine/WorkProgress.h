#pragma once

#include "engine/DigestKind.h"
#include "engine/ReadMonitor.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// What one piece of long work (a refresh, an add, the start-up load) has done so far, readable from
// the user-interface thread while the work runs on others, and its cancel switch.
class WorkProgress {
public:
    ReadMonitor m_reads;
    std::atomic<std::uint64_t> m_bytesTotal{0};
    std::atomic<int> m_filesDone{0};
    std::atomic<int> m_filesTotal{0};
    // Set once m_bytesTotal holds the size of every file the work reads: a share of a total that
    // still grows would say more is done than is.
    std::atomic<bool> m_bytesTotalKnown{false};

    void Cancel() { m_reads.cancelled.store(true); }
    [[nodiscard]] bool IsCancelled() const { return m_reads.cancelled.load(); }

    // The file the work waits for now.
    void SetCurrentFile(const QString& path);
    [[nodiscard]] QString GetCurrentFile() const;

    // The digests the work computes, each once, in the order of DigestKind; MD5 until told.
    void SetDigests(const std::vector<DigestKind>& kinds);
    [[nodiscard]] std::vector<DigestKind> GetDigests() const;

private:
    mutable std::mutex m_mutex;
    QString m_currentFile;
    std::vector<DigestKind> m_digests{DigestKind::Md5};
};
