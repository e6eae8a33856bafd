#pragma once

#include <atomic>
#include <cstdint>

// Shared by the reads of one piece of work, on any number of threads: how many bytes they have
// read so far, and whether they are to stop. A monitor may sit below another (a batch of reads
// within a user's work): what it counts reaches the other too, and either one's cancel stops it.
struct ReadMonitor {
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> bytesRead{0};
    ReadMonitor* parent = nullptr;

    void Count(std::uint64_t bytes)
    {
        for (ReadMonitor* monitor = this; monitor; monitor = monitor->parent)
            monitor->bytesRead.fetch_add(bytes, std::memory_order_relaxed);
    }
    [[nodiscard]] bool IsCancelled() const
    {
        for (const ReadMonitor* monitor = this; monitor; monitor = monitor->parent) {
            if (monitor->cancelled.load(std::memory_order_relaxed))
                return true;
        }
        return false;
    }
};
