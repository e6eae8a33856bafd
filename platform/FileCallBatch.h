#pragma once

#include "platform/FileDescriptor.h"
#include "platform/HeldFolder.h"

#include <cstddef>
#include <memory>
#include <vector>

// Opens, reads and closes of many files, queued and then made together: through one io_uring
// submission where the kernel offers io_uring, else one call after the other. A system call costs
// a small file as much as reading and hashing it; a submission costs about as much as one call,
// whatever it holds. One thread uses a batch.
class FileCallBatch {
public:
    enum class Calls {
        Together,  // through io_uring where the kernel offers it, else one by one
        OneByOne,  // never through io_uring
    };

    // Room for `most` calls between two submissions.
    explicit FileCallBatch(std::size_t most, Calls calls = Calls::Together);
    // Closes the descriptors still queued for closing.
    ~FileCallBatch();

    FileCallBatch(const FileCallBatch&) = delete;
    FileCallBatch& operator=(const FileCallBatch&) = delete;

    // Whether the calls go through io_uring.
    [[nodiscard]] bool IsTogether() const;

    // Each returns the slot of the call's result. The place (its folder and name) and the buffer
    // must stay valid until Submit.
    [[nodiscard]] std::size_t QueueOpen(const HeldFolder::Place& place, int flags);
    // A read at the file's position, which it advances, as read(2).
    [[nodiscard]] std::size_t QueueRead(int fd, void* buffer, std::size_t count);
    // The descriptor is closed by the next submission, or when the batch ends.
    void QueueClose(FileDescriptor fd);

    // Makes every call queued, then Result gives their results. The calls of one submission must
    // not depend on one another: through io_uring they may complete in any order.
    void Submit();
    // What the call returned (a descriptor, a count), or minus its errno.
    [[nodiscard]] long Result(std::size_t slot) const;
    // The calls queued since the last submission.
    [[nodiscard]] std::size_t Queued() const { return m_calls.size(); }

private:
    struct Call {
        enum class Kind { Open, Read, Close } kind;
        int fd;
        const char* name;
        int flags;
        void* buffer;
        std::size_t count;
    };
    struct Ring;

    [[nodiscard]] static long MakeOne(const Call& call);
    void SubmitToRing();

    std::size_t m_most;
    std::unique_ptr<Ring> m_ring;
    std::vector<Call> m_calls;
    std::vector<Call> m_submitted;
    std::vector<long> m_results;
};
