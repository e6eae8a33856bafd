/*
 * Builds the memory behind RepeatedLine. A memfd holds one chunk of whole lines, and one address
 * range is reserved and then covered chunk by chunk with read-only shared mappings of that same
 * file. Since each chunk is a whole number of lines, the mapped bytes run on as one unbroken
 * repetition of the line, however far a read goes.
 */
#include "RepeatedLine.h"

#include <cerrno>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

RepeatedLine::RepeatedLine()
{
    // Whole lines and whole pages, so that every mapping goes on where the one before it ends.
    const std::size_t chunk = kLine.size() * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) * 16;
    // Rounded up to hold kSpan bytes beyond an offset of up to one line, since At starts inside
    // the first line.
    const std::size_t count = (kSpan + kLine.size() + chunk - 1) / chunk;
    std::string lines;
    lines.reserve(chunk);
    while (lines.size() < chunk)
        lines += kLine;

    const int fd = ::memfd_create("quillet-md5-line", MFD_CLOEXEC);
    if (fd < 0) {
        Fail("memfd_create");
        return;
    }
    if (::write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) {
        Fail("write");
        ::close(fd);
        return;
    }
    // Reserving the whole range first makes each MAP_FIXED mapping land inside this range only,
    // directly after the previous one.
    void* stretch = ::mmap(nullptr, count * chunk, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (stretch == MAP_FAILED) {
        Fail("mmap");
        ::close(fd);
        return;
    }
    auto* base = static_cast<std::uint8_t*>(stretch);
    for (std::size_t i = 0; i < count; ++i) {
        if (::mmap(base + i * chunk, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) {
            Fail("mmap");
            ::munmap(stretch, count * chunk);
            ::close(fd);
            return;
        }
    }
    ::close(fd);
    m_base = base;
    m_length = count * chunk;
}

RepeatedLine::~RepeatedLine()
{
    if (m_base)
        ::munmap(m_base, m_length);
}

void RepeatedLine::Fail(const char* what)
{
    // errno is read here, right after the call that failed.
    m_error = std::string(what) + ": " + std::strerror(errno);
}
