#include "platform/CFile.h"

#include "platform/CFileException.h"
#include "platform/FileCallBatch.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystemPath.h"

#include <QFileInfo>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every open for reading. O_NONBLOCK: should the path have become a pipe since its status was
// read, the open does not wait for a writer; it stays set, and has no effect on reading a regular
// file.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

CFileStatus StatusOf(const struct stat& st)
{
    CFileStatus status;
    status.m_mtime = CTime(static_cast<std::int64_t>(st.st_mtim.tv_sec));
    status.m_mtimeNanoseconds = st.st_mtim.tv_nsec;
    status.m_size = static_cast<std::uint64_t>(st.st_size);
    status.m_mode = st.st_mode;
    return status;
}

CFileStatus StatusOfPath(const QString& path)
{
    // Asking stat first keeps us from opening a device at all: opening some has side effects.
    struct stat st {};
    if (::stat(EncodeFileSystemPath(path).constData(), &st) != 0)
        CFileException::ThrowOsError(errno, path);
    return StatusOf(st);
}

FileDescriptor OpenAt(const HeldFolder::Place& place, const QString& path, const CFileStatus& statusOfPath)
{
    CFile::RefuseUnlessRegular(statusOfPath, path);
    FileDescriptor fd(::openat(place.folder, place.name, kOpenFlags));
    if (fd.get() < 0)
        CFileException::ThrowOsError(errno, path);
    return fd;
}

}  // namespace

CFile::CFile(const QString& path, unsigned openFlags) : CFile(path, openFlags, StatusOfPath(path)) {}

CFile::CFile(const QString& path, unsigned openFlags, const CFileStatus& statusOfPath)
    : CFile(OpenAt({AT_FDCWD, EncodeFileSystemPath(path).constData()}, path, statusOfPath), path, openFlags,
            statusOfPath)
{
}

CFile::CFile(const HeldFolder::Place& place, const QString& path, unsigned openFlags, const CFileStatus& statusOfPath)
    : CFile(OpenAt(place, path, statusOfPath), path, openFlags, statusOfPath)
{
}

CFile::CFile(FileDescriptor opened, const QString& path, unsigned openFlags, const CFileStatus& statusOfPath)
    : m_path(path), m_statusAtOpen(statusOfPath)
{
    // The status of the path, read just before the open, stands for the status at open: the open
    // file is asked for its own only when it is read a second time or its status is asked for,
    // which a small file read in one piece never needs before the status after its read. Should
    // the path have been replaced in between, the status after shows it (a changed file, read once
    // more), and a file that is not regular is refused there, or before its second read at the
    // latest.
    if (openFlags & shareDenyWrite) {
        if (const int error = opened.TryLock(LOCK_SH); error != 0)
            CFileException::ThrowOsError(error, m_path);
    }
    // A small file is read in one piece; only a large one needs the wider read-ahead and the buffer
    // of full size.
    const auto size = static_cast<std::size_t>(statusOfPath.m_size);
    if (size >= kReadAheadSize)
        ::posix_fadvise(opened.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    m_bufferSize = std::clamp<std::size_t>(size + 1, kMinBufferSize, kReadAheadSize);
    m_fd = std::move(opened);
}

CFile::~CFile()
{
    Close();
}

std::size_t CFile::QueueOpen(FileCallBatch& calls, const HeldFolder::Place& place, const QString& path,
                             const CFileStatus& statusOfPath)
{
    RefuseUnlessRegular(statusOfPath, path);
    return calls.QueueOpen(place, kOpenFlags);
}

FileDescriptor CFile::TakeOpen(const FileCallBatch& calls, std::size_t slot, const QString& path)
{
    const long result = calls.Result(slot);
    if (result < 0)
        CFileException::ThrowOsError(-result, path);
    return FileDescriptor(static_cast<int>(result));
}

void CFile::RefuseUnlessRegular(const CFileStatus& status, const QString& path)
{
    if (S_ISREG(status.m_mode))
        return;
    if (S_ISDIR(status.m_mode))
        throw CFileException(CFileException::accessDenied, EISDIR, path);
    throw CFileException(CFileException::invalidFile, -1, path);
}

void CFile::Close()
{
    // The descriptor held goes to the temporary, which closes it.
    m_fd = FileDescriptor(-1);
    m_buffer.reset();
    m_begin = m_end = 0;
}

void CFile::QueueClose(FileCallBatch& calls)
{
    calls.QueueClose(std::move(m_fd));
    Close();
}

void CFile::SeekToBegin()
{
    if (!IsOpen())
        throw CFileException(CFileException::invalidFile, EBADF, m_path);
    if (::lseek(m_fd.get(), 0, SEEK_SET) != 0)
        CFileException::ThrowOsError(errno, m_path);
    m_begin = m_end = 0;
    m_offset = 0;
    m_atEnd = false;
}

CFileStatus CFile::GetStatus() const
{
    if (!IsOpen())
        throw CFileException(CFileException::invalidFile, EBADF, m_path);
    struct stat st {};
    if (::fstat(m_fd.get(), &st) != 0)
        CFileException::ThrowOsError(errno, m_path);
    const CFileStatus status = StatusOf(st);
    RefuseUnlessRegular(status, m_path);
    m_checkedRegular = true;
    return status;
}

long CFile::ReadFromSystem(int fd, void* buffer, std::size_t count)
{
    return ::read(fd, buffer, count);
}

CFile::QueuedRead CFile::QueueRead(FileCallBatch& calls, void* buffer, unsigned count)
{
    if (!IsOpen())
        throw CFileException(CFileException::invalidFile, EBADF, m_path);
    // Straight into the caller's buffer, so nothing may wait in the file's own.
    assert(m_begin == m_end);
    if (m_atEnd)
        return {std::nullopt, buffer, count};
    CheckRegularBeforeNextRead();
    return {calls.QueueRead(m_fd.get(), buffer, count), buffer, count};
}

unsigned CFile::TakeRead(const FileCallBatch& calls, const QueuedRead& read)
{
    if (!read.slot)
        return 0;
    const long result = calls.Result(*read.slot);
    // io_uring honours O_NONBLOCK where the file system cannot tell whether a read would wait, and
    // gives up with EAGAIN; read(2) of a regular file waits as it always does.
    if (result == -EAGAIN || result == -EINTR)
        return static_cast<unsigned>(ReadSome(static_cast<std::byte*>(read.buffer), read.count));
    if (result < 0)
        ThrowReadError(static_cast<int>(-result));
    return static_cast<unsigned>(CountRead(static_cast<std::size_t>(result), read.count));
}

void CFile::CheckRegularBeforeNextRead() const
{
    // One piece from a device or a pipe that took the regular file's place is bounded; a second
    // one could be endless (/dev/zero).
    if (m_offset > 0 && !m_checkedRegular)
        (void)GetStatus();
}

void CFile::ThrowReadError(int osError) const
{
    // A pipe that took the file's place has nothing to read yet: say what it is instead.
    if (!m_checkedRegular)
        (void)GetStatus();
    throw CFileException(CFileException::OsErrorToCause(osError), osError, QFileInfo(m_path).absoluteFilePath());
}

std::size_t CFile::CountRead(std::size_t read, std::size_t count)
{
    m_offset += read;
    // A short read that ends where the file ended at open is its end: asking once more only to
    // hear 0 would cost a small file a third of its system calls. A file that has grown since
    // shows a new size in its status, which the checksum compares before it trusts the bytes.
    if (read == 0 || (read < count && m_statusAtOpen.m_size > 0 && m_offset == m_statusAtOpen.m_size))
        m_atEnd = true;
    return read;
}

std::size_t CFile::ReadSome(std::byte* out, std::size_t count)
{
    CheckRegularBeforeNextRead();
    for (;;) {
        const long n = ReadFromSystem(m_fd.get(), out, count);
        if (n >= 0)
            return CountRead(static_cast<std::size_t>(n), count);
        if (errno != EINTR)
            ThrowReadError(errno);
    }
}

unsigned CFile::Read(void* buffer, unsigned count)
{
    if (!IsOpen())
        throw CFileException(CFileException::invalidFile, EBADF, m_path);

    auto* out = static_cast<std::byte*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (m_begin == m_end) {
            if (m_atEnd)
                break;
            const std::size_t wanted = count - done;
            if (wanted >= m_bufferSize) {
                // A large request goes straight into the caller's buffer.
                done += ReadSome(out + done, wanted);
                continue;
            }
            if (!m_buffer)
                m_buffer = std::make_unique_for_overwrite<std::byte[]>(m_bufferSize);
            m_begin = 0;
            m_end = ReadSome(m_buffer.get(), m_bufferSize);
            if (m_end == 0)
                break;
        }
        const std::size_t n = std::min(m_end - m_begin, count - done);
        std::memcpy(out + done, m_buffer.get() + m_begin, n);
        m_begin += n;
        done += n;
    }
    return static_cast<unsigned>(done);
}

bool CFile::GetStatus(const QString& path, CFileStatus& status)
{
    long osError = 0;
    return GetStatus(path, status, osError);
}

bool CFile::GetStatus(const QString& path, CFileStatus& status, long& osError)
{
    return StatusAt(path, nullptr, status, osError);
}

bool CFile::GetStatus(const QString& path, HeldFolder& folder, CFileStatus& status, long& osError)
{
    return StatusAt(path, &folder, status, osError);
}

bool CFile::StatusAt(const QString& path, HeldFolder* folder, CFileStatus& status, long& osError)
{
    QByteArray native;
    try {
        native = EncodeFileSystemPath(path);
    } catch (const CFileException&) {
        osError = -1;
        return false;
    }
    const HeldFolder::Place place = folder ? folder->PlaceOf(native) : HeldFolder::Place{AT_FDCWD, native.constData()};
    struct stat st {};
    if (::fstatat(place.folder, place.name, &st, 0) != 0) {
        osError = errno;
        return false;
    }
    status = StatusOf(st);
    return true;
}

bool CFile::DoesNotExist(long osError)
{
    return osError == ENOENT || osError == ENOTDIR;
}

bool CFile::IsGone(long osError)
{
    return DoesNotExist(osError) || osError == ENAMETOOLONG || osError == -1;
}
