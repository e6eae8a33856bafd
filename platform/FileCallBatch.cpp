#include "platform/FileCallBatch.h"

#include <liburing.h>

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

struct FileCallBatch::Ring {
    io_uring ring{};
};

namespace {

// Every call queued is submitted, even after one that fails (kernel 5.18 and later); an older
// kernel refuses the flag, and then stops a submission at a call that fails to start, which the
// loop of SubmitToRing submits again.
constexpr unsigned kSubmitAll = IORING_SETUP_SUBMIT_ALL;

}  // namespace

FileCallBatch::FileCallBatch(std::size_t most, Calls calls) : m_most(most)
{
    m_calls.reserve(most);
    m_submitted.reserve(most);
    m_results.reserve(most);
    if (calls == Calls::OneByOne || most == 0)
        return;
    auto ring = std::make_unique<Ring>();
    const auto entries = static_cast<unsigned>(most);
    // A kernel without io_uring (before 5.1, or where it is switched off: kernel.io_uring_disabled,
    // a container's system call filter) refuses here, and the calls are made one by one.
    if (::io_uring_queue_init(entries, &ring->ring, kSubmitAll) == 0 ||
        ::io_uring_queue_init(entries, &ring->ring, 0) == 0)
        m_ring = std::move(ring);
}

FileCallBatch::~FileCallBatch()
{
    // Queued closes still happen; queued opens and reads were never asked for.
    for (const Call& call : m_calls) {
        if (call.kind == Call::Kind::Close)
            ::close(call.fd);
    }
    if (m_ring)
        ::io_uring_queue_exit(&m_ring->ring);
}

bool FileCallBatch::IsTogether() const
{
    return m_ring != nullptr;
}

std::size_t FileCallBatch::QueueOpen(const HeldFolder::Place& place, int flags)
{
    assert(m_calls.size() < m_most);
    m_calls.push_back({Call::Kind::Open, place.folder, place.name, flags, nullptr, 0});
    return m_calls.size() - 1;
}

std::size_t FileCallBatch::QueueRead(int fd, void* buffer, std::size_t count)
{
    assert(m_calls.size() < m_most);
    m_calls.push_back({Call::Kind::Read, fd, nullptr, 0, buffer, count});
    return m_calls.size() - 1;
}

void FileCallBatch::QueueClose(FileDescriptor fd)
{
    // A close needs no result: with no room left, it is made at once.
    if (m_calls.size() < m_most)
        m_calls.push_back({Call::Kind::Close, fd.release(), nullptr, 0, nullptr, 0});
}

long FileCallBatch::MakeOne(const Call& call)
{
    for (;;) {
        long result = 0;
        switch (call.kind) {
        case Call::Kind::Open:
            result = ::openat(call.fd, call.name, call.flags);
            break;
        case Call::Kind::Read:
            result = ::read(call.fd, call.buffer, call.count);
            break;
        case Call::Kind::Close:
            // Linux releases the descriptor even when close reports an error: never again.
            return ::close(call.fd) == 0 ? 0 : -errno;
        }
        if (result >= 0)
            return result;
        if (errno != EINTR)
            return -errno;
    }
}

void FileCallBatch::Submit()
{
    // The calls leave the queue first: whatever happens to them, the destructor never closes a
    // descriptor a second time (by then its number may be another file's).
    m_submitted.swap(m_calls);
    m_calls.clear();
    m_results.assign(m_submitted.size(), 0);
    if (m_ring) {
        SubmitToRing();
    } else {
        for (std::size_t i = 0; i < m_submitted.size(); ++i)
            m_results[i] = MakeOne(m_submitted[i]);
    }
}

void FileCallBatch::SubmitToRing()
{
    io_uring& ring = m_ring->ring;
    for (std::size_t i = 0; i < m_submitted.size(); ++i) {
        const Call& call = m_submitted[i];
        io_uring_sqe* sqe = ::io_uring_get_sqe(&ring);
        // The ring has room for `most` entries, and no more are ever queued.
        assert(sqe != nullptr);
        switch (call.kind) {
        case Call::Kind::Open:
            ::io_uring_prep_openat(sqe, call.fd, call.name, call.flags, 0);
            break;
        case Call::Kind::Read:
            // At the file's position, as read(2): the offset of all ones says so.
            ::io_uring_prep_read(sqe, call.fd, call.buffer, static_cast<unsigned>(call.count), ~std::uint64_t{0});
            break;
        case Call::Kind::Close:
            ::io_uring_prep_close(sqe, call.fd);
            break;
        }
        ::io_uring_sqe_set_data64(sqe, i);
    }
    // Regular files in the page cache are opened, read and closed within the submission; the rest
    // (a name not in the cache, a read from the disk) completes later, and is waited for.
    std::size_t completed = 0;
    while (completed < m_submitted.size()) {
        const int submitted = ::io_uring_submit_and_wait(&ring, 1);
        // Interrupted by a signal, or short of memory for a moment: whatever was submitted stays
        // submitted, and the rest is submitted again.
        if (submitted < 0 && submitted != -EINTR && submitted != -EAGAIN && submitted != -EBUSY)
            throw std::system_error(-submitted, std::generic_category(), "io_uring_enter");
        unsigned head = 0;
        unsigned seen = 0;
        io_uring_cqe* cqe = nullptr;
        io_uring_for_each_cqe(&ring, head, cqe)
        {
            m_results[static_cast<std::size_t>(::io_uring_cqe_get_data64(cqe))] = cqe->res;
            ++seen;
        }
        ::io_uring_cq_advance(&ring, seen);
        completed += seen;
    }
}

long FileCallBatch::Result(std::size_t slot) const
{
    return m_results.at(slot);
}
