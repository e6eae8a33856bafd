#include "platform/CFile.h"

#include "platform/CFileException.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystemPath.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CFileStatus StatusOf(const struct stat& st)
{
    CFileStatus status;
    status.m_mtime = CTime(static_cast<std::int64_t>(st.st_mtim.tv_sec));
    status.m_mtimeNanoseconds = st.st_mtim.tv_nsec;
    status.m_size = static_cast<std::uint64_t>(st.st_size);
    status.m_mode = st.st_mode;
    return status;
}

void RefuseUnlessRegular(std::uint32_t mode, const QString& path)
{
    if (S_ISREG(mode))
        return;
    if (S_ISDIR(mode))
        throw CFileException(CFileException::accessDenied, EISDIR, path);
    throw CFileException(CFileException::invalidFile, -1, path);
}

CFileStatus StatusOfPath(const QString& path)
{
    // Asking stat first keeps us from opening a device at all: opening some has side effects.
    struct stat st {};
    if (::stat(EncodeFileSystemPath(path).constData(), &st) != 0)
        CFileException::ThrowOsError(errno, path);
    return StatusOf(st);
}

}  // namespace

CFile::CFile(const QString& path, unsigned openFlags) : CFile(path, openFlags, StatusOfPath(path)) {}

CFile::CFile(const QString& path, unsigned openFlags, const CFileStatus& statusOfPath) : m_path(path)
{
    RefuseUnlessRegular(statusOfPath.m_mode, path);
    const QByteArray native = EncodeFileSystemPath(path);
    Open({AT_FDCWD, native.constData()}, openFlags);
}

CFile::CFile(const HeldFolder::Place& place, const QString& path, unsigned openFlags, const CFileStatus& statusOfPath)
    : m_path(path)
{
    RefuseUnlessRegular(statusOfPath.m_mode, path);
    Open(place, openFlags);
}

void CFile::Open(const HeldFolder::Place& place, unsigned openFlags)
{
    // O_NONBLOCK: should the path have become a pipe since the stat, the open must not wait for
    // a writer.
    FileDescriptor fd(::openat(place.folder, place.name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        CFileException::ThrowOsError(errno, m_path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        CFileException::ThrowOsError(errno, m_path);
    RefuseUnlessRegular(st.st_mode, m_path);
    m_statusAtOpen = StatusOf(st);

    if (openFlags & shareDenyWrite) {
        if (const int error = fd.TryLock(LOCK_SH); error != 0)
            CFileException::ThrowOsError(error, m_path);
    }

    // O_NONBLOCK stays set: it has no effect on reading a regular file.
    // A small file is read in one piece; only a large one needs the wider read-ahead and the buffer
    // of full size.
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size >= kReadAheadSize)
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    m_bufferSize = std::clamp<std::size_t>(size + 1, kMinBufferSize, kReadAheadSize);

    m_fd = std::move(fd);
}

CFile::~CFile()
{
    Close();
}

void CFile::Close()
{
    // The descriptor held goes to the temporary, which closes it.
    m_fd = FileDescriptor(-1);
    m_buffer.reset();
    m_begin = m_end = 0;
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
    return StatusOf(st);
}

long CFile::ReadFromSystem(int fd, void* buffer, std::size_t count)
{
    return ::read(fd, buffer, count);
}

void CFile::ThrowReadError(int osError) const
{
    throw CFileException(CFileException::OsErrorToCause(osError), osError, QFileInfo(m_path).absoluteFilePath());
}

std::size_t CFile::ReadSome(std::byte* out, std::size_t count)
{
    for (;;) {
        const long n = ReadFromSystem(m_fd.get(), out, count);
        if (n < 0) {
            if (errno != EINTR)
                ThrowReadError(errno);
            continue;
        }
        const auto read = static_cast<std::size_t>(n);
        m_offset += read;
        // A short read that ends where the file ended at open is its end: asking once more only to
        // hear 0 would cost a small file a third of its system calls. A file that has grown since
        // shows a new size in its status, which the checksum compares before it trusts the bytes.
        if (read < count && m_statusAtOpen.m_size > 0 && m_offset == m_statusAtOpen.m_size)
            m_atEnd = true;
        return read;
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
                const std::size_t n = ReadSome(out + done, wanted);
                if (n == 0)
                    m_atEnd = true;
                done += n;
                continue;
            }
            if (!m_buffer)
                m_buffer = std::make_unique_for_overwrite<std::byte[]>(m_bufferSize);
            m_begin = 0;
            m_end = ReadSome(m_buffer.get(), m_bufferSize);
            if (m_end == 0) {
                m_atEnd = true;
                break;
            }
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
