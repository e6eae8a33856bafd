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

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// The file that a write of this path changes: the final target of a chain of symbolic links, so a
// link stays a link. A link whose target does not exist yet (a drive not mounted, a folder not made
// yet) still names that target: the write creates it there, or fails there, but never puts a plain
// file in the link's place. A chain too long to follow is left to the status query, which reports it.
QByteArray WrittenFile(const QByteArray& native)
{
    constexpr int kMaxLinks = 40;
    QByteArray current = native;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(current.constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (length < 0 || length >= target.size())
            return current;
        target.truncate(length);
        current = target.startsWith('/') ? target : DirectoryOf(current) + '/' + target;
    }
    return current;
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

QByteArray FileNameOf(const QByteArray& file)
{
    return file.mid(file.lastIndexOf('/') + 1);
}

// Temporary files are named after their target (".<name>.k3j9x0": ".Quillet.ini.k3j9x0" beside the
// settings file, ".Quillet.md5.0zq81a" beside a checksum file), so that the ones a killed
// process left behind can be told from anything else in the folder.
QByteArray TemporaryPrefix(const QByteArray& target)
{
    return DirectoryOf(target) + "/." + FileNameOf(target) + '.';
}

bool IsTemporaryNameOf(const QByteArray& name, const QByteArray& targetName)
{
    const QByteArray prefix = '.' + targetName + '.';
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// Removes the temporary files of earlier writes of the target that a killed process left behind. A
// writer holds its temporary file under an exclusive lock until it has renamed it, so a file that
// can be locked here is no other writer's work in progress; only the user's own regular files are
// touched.
void RemoveStaleTemporaries(const QByteArray& target)
{
    const QByteArray directory = DirectoryOf(target);
    const QByteArray targetName = FileNameOf(target);
    struct CloseFolder {
        void operator()(DIR* folder) const { ::closedir(folder); }
    };
    const std::unique_ptr<DIR, CloseFolder> folder(::opendir(directory.constData()));
    if (!folder)
        return;
    while (const dirent* entry = ::readdir(folder.get())) {
        const QByteArray name(entry->d_name);
        if (!IsTemporaryNameOf(name, targetName))
            continue;
        const QByteArray full = directory + '/' + name;
        const FileDescriptor fd(::open(full.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            static_cast<void>(::unlink(full.constData()));
    }
}

// A new file beside the target, created with the rights a new file gets here (the umask applies), and
// held under an exclusive lock until it is renamed or removed.
std::optional<std::pair<QByteArray, int>> CreateTemporaryBeside(const QByteArray& target, int& osError)
{
    const QByteArray prefix = TemporaryPrefix(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            static_cast<void>(::flock(fd, LOCK_EX | LOCK_NB));
            return std::make_pair(name, fd);
        }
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

}  // namespace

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

    RemoveStaleTemporaries(target);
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
