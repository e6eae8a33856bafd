#include "platform/WholeFileWrite.h"

#include "platform/CFileException.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystemPath.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteAll(int fd, const char* data, qsizetype size, off_t offset, const QString& path)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<std::size_t>(size), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            CFileException::ThrowOsError(errno, path);
        }
        data += n;
        size -= n;
        offset += n;
    }
}

void SyncOrThrow(int fd, const QString& path)
{
    if (::fsync(fd) != 0)
        CFileException::ThrowOsError(errno, path);
}

QByteArray DirectoryOf(const QByteArray& file)
{
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : file.left(slash);
}

// The file that a write of this path changes: the final target of a symbolic link, so the link
// stays a link. A link whose target does not exist yet is written through, which creates it.
QByteArray WrittenFile(const QByteArray& native)
{
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return native;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(native.constData(), nullptr), &std::free);
    return resolved ? QByteArray(resolved.get()) : native;
}

void WriteInPlace(const QByteArray& target, QByteArrayView bytes, const QString& path)
{
    const FileDescriptor fd(::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        CFileException::ThrowOsError(errno, path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        CFileException::ThrowOsError(errno, path);
    const off_t oldSize = st.st_size;
    const auto newSize = static_cast<off_t>(bytes.size());

    if (newSize > oldSize) {
        // Reserved where the file system can, then the part beyond the old end is written first:
        // whatever stops the file from growing (no space, a quota, a size limit) stops it here,
        // where cutting back leaves the old file as it was.
        if (::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, newSize) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
            CFileException::ThrowOsError(errno, path);
        try {
            WriteAll(fd.get(), bytes.constData() + oldSize, newSize - oldSize, oldSize, path);
        } catch (const CFileException&) {
            static_cast<void>(::ftruncate(fd.get(), oldSize));
            throw;
        }
    }
    WriteAll(fd.get(), bytes.constData(), std::min(oldSize, newSize), 0, path);
    SyncOrThrow(fd.get(), path);
    if (newSize < oldSize) {
        if (::ftruncate(fd.get(), newSize) != 0)
            CFileException::ThrowOsError(errno, path);
        SyncOrThrow(fd.get(), path);
    }
}

// A new file beside the target, created with the rights a new file gets here (the umask applies).
std::optional<std::pair<QByteArray, int>> CreateTemporaryBeside(const QByteArray& target, int& osError)
{
    const QByteArray directory = DirectoryOf(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = directory + "/.Quillet.ini." + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0)
            return std::make_pair(name, fd);
        if (errno != EEXIST) {
            osError = errno;
            return std::nullopt;
        }
    }
    osError = EEXIST;
    return std::nullopt;
}

// Removes the temporary file unless it has become the target.
class TemporaryFile {
public:
    TemporaryFile(QByteArray name, int fd) : m_name(std::move(name)), m_fd(fd) {}
    ~TemporaryFile()
    {
        if (!m_renamed)
            ::unlink(m_name.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    [[nodiscard]] int fd() const { return m_fd.get(); }
    [[nodiscard]] const QByteArray& name() const { return m_name; }
    void MarkRenamed() { m_renamed = true; }

private:
    QByteArray m_name;
    FileDescriptor m_fd;
    bool m_renamed = false;
};

void Replace(TemporaryFile& temporary, const QByteArray& target, const std::optional<struct stat>& old,
             QByteArrayView bytes, const QString& path)
{
    WriteAll(temporary.fd(), bytes.constData(), bytes.size(), 0, path);
    if (old) {
        // A superuser's save must not hand the user's file to root; anyone else cannot give a file
        // away, and then the file is theirs anyway.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            static_cast<void>(::fchown(temporary.fd(), old->st_uid, old->st_gid));
        if (::fchmod(temporary.fd(), old->st_mode & 07777) != 0)
            CFileException::ThrowOsError(errno, path);
    }
    SyncOrThrow(temporary.fd(), path);
    if (::rename(temporary.name().constData(), target.constData()) != 0)
        CFileException::ThrowOsError(errno, path);
    temporary.MarkRenamed();
    // The new name is durable only once the folder is.
    const FileDescriptor directory(::open(DirectoryOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        static_cast<void>(::fsync(directory.get()));
}

} // namespace

void WriteWholeFileInPlace(const QString& path, QByteArrayView bytes)
{
    WriteInPlace(WrittenFile(EncodeFileSystemPath(path)), bytes, path);
}

void WriteWholeFile(const QString& path, QByteArrayView bytes)
{
    const QByteArray target = WrittenFile(EncodeFileSystemPath(path));

    std::optional<struct stat> old;
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw CFileException(CFileException::accessDenied, EISDIR, path);
        if (!S_ISREG(st.st_mode))
            throw CFileException(CFileException::invalidFile, -1, path);
        // Read-only is the owner's word, and it holds for the superuser too, who may write anything.
        if ((st.st_mode & S_IWUSR) == 0)
            throw CFileException(CFileException::accessDenied, EACCES, path);
        if (::access(target.constData(), W_OK) != 0)
            CFileException::ThrowOsError(errno, path);
        old = st;
    } else if (errno != ENOENT) {
        CFileException::ThrowOsError(errno, path);
    }

    int createError = 0;
    std::optional<std::pair<QByteArray, int>> created = CreateTemporaryBeside(target, createError);
    if (!created) {
        const bool folderTakesNoNewFile = createError == EACCES || createError == EPERM;
        if (old && folderTakesNoNewFile) {
            WriteInPlace(target, bytes, path);
            return;
        }
        CFileException::ThrowOsError(createError, path);
    }
    TemporaryFile temporary(std::move(created->first), created->second);
    Replace(temporary, target, old, bytes, path);
}
