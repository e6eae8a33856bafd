#pragma once

#include <cerrno>
#include <utility>

#include <sys/file.h>
#include <unistd.h>

// Owns a POSIX file descriptor and closes it on every way out, unless ownership is handed on with
// release(). A negative descriptor (a failed open) owns nothing.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    // The descriptor held before goes to the other object, which closes it.
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] int release() { return std::exchange(m_fd, -1); }

    // Takes the advisory lock (LOCK_SH or LOCK_EX) without waiting, trying again when a signal
    // interrupts the call. Returns 0, or the error number of the refusal.
    [[nodiscard]] int TryLock(int operation) const
    {
        while (::flock(m_fd, operation | LOCK_NB) != 0) {
            if (errno != EINTR)
                return errno;
        }
        return 0;
    }

private:
    int m_fd;
};
