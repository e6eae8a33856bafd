#include "platform/WholeFileWrite.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"

#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns an open descriptor; Close() reports what the system says about the writes behind it.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int Get() const { return m_fd; }
    // False, with errno set, when the system reports a late write error.
    bool Close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// The name of the new file that is to take the target's name: removed again unless it did.
class TemporaryName {
public:
    explicit TemporaryName(QByteArray name) : m_name(std::move(name)) {}
    ~TemporaryName()
    {
        if (!m_renamed)
            ::unlink(m_name.constData());
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;

    [[nodiscard]] const char* Get() const { return m_name.constData(); }
    void MarkRenamed() { m_renamed = true; }

private:
    QByteArray m_name;
    bool m_renamed = false;
};

void WriteAll(int fd, QByteArrayView bytes, const QString& path)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            CFileException::ThrowOsError(errno, path);
        }
        done += n;
    }
}

void WriteSyncAndClose(Descriptor& file, QByteArrayView bytes, const QString& path)
{
    WriteAll(file.Get(), bytes, path);
    if (::fsync(file.Get()) != 0)
        CFileException::ThrowOsError(errno, path);
    if (!file.Close())
        CFileException::ThrowOsError(errno, path);
}

QByteArray FolderOf(const QByteArray& native)
{
    const qsizetype slash = native.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return native.left(slash);
}

// A new file beside the target, made with the usual mode so that the process's umask applies as it
// would to any new file. -1 with errno set when the folder takes none.
int CreateTemporary(const QByteArray& native, QByteArray& name)
{
    // Not named after the target: a name near the system's length limit would leave no room.
    const QByteArray folder = FolderOf(native);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/.quillet-" + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void WriteInPlace(const QByteArray& native, QByteArrayView bytes, const QString& path)
{
    Descriptor file(::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
    if (file.Get() < 0)
        CFileException::ThrowOsError(errno, path);
    WriteSyncAndClose(file, bytes, path);
}

}  // namespace

void WriteWholeFile(const QString& path, QByteArrayView bytes)
{
    const QByteArray native = EncodeFileSystemPath(path);

    struct stat existing {};
    const bool exists = ::lstat(native.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        CFileException::ThrowOsError(errno, path);
    if (exists && S_ISLNK(existing.st_mode)) {
        WriteInPlace(native, bytes, path);
        return;
    }
    if (exists && S_ISDIR(existing.st_mode))
        throw CFileException(CFileException::accessDenied, EISDIR, path);
    if (exists && !S_ISREG(existing.st_mode))
        throw CFileException(CFileException::invalidFile, -1, path);
    // A file its owner may not write is not replaced, not even by the superuser, whom the system
    // would let through.
    if (exists && ((existing.st_mode & S_IWUSR) == 0 || ::access(native.constData(), W_OK) != 0))
        throw CFileException(CFileException::accessDenied, EACCES, path);

    QByteArray temporaryName;
    const int fd = CreateTemporary(native, temporaryName);
    if (fd < 0) {
        const int osError = errno;
        if (exists && (osError == EACCES || osError == EPERM)) {
            WriteInPlace(native, bytes, path);
            return;
        }
        CFileException::ThrowOsError(osError, path);
    }
    TemporaryName temporary(std::move(temporaryName));
    Descriptor file(fd);
    if (exists && ::fchmod(file.Get(), existing.st_mode & 07777) != 0)
        CFileException::ThrowOsError(errno, path);
    WriteSyncAndClose(file, bytes, path);
    if (::rename(temporary.Get(), native.constData()) != 0)
        CFileException::ThrowOsError(errno, path);
    temporary.MarkRenamed();
}
