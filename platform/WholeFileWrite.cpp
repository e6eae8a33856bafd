#include "platform/WholeFileWrite.h"

#include "platform/CFileException.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystemPath.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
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

// A temporary file that has a name carries a mark no user would choose, after its target's name
// (".Quillet.ini.~quillet-save.k3j9x0" beside the settings file), so that the ones a killed process
// left behind can be told from a user's own ".Quillet.ini.bak" or ".list.md5.tmp".
constexpr char kTemporaryMark[] = ".~quillet-save.";
constexpr qsizetype kRandomLetters = 12;

QByteArray TemporaryPrefix(const QByteArray& target)
{
    return DirectoryOf(target) + "/." + FileNameOf(target) + kTemporaryMark;
}

bool IsTemporaryNameOf(const QByteArray& name, const QByteArray& targetName)
{
    const QByteArray prefix = '.' + targetName + kTemporaryMark;
    if (!name.startsWith(prefix) || name.size() != prefix.size() + kRandomLetters)
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

QByteArray RandomLetters()
{
    static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray letters(kRandomLetters, Qt::Uninitialized);
    for (char& letter : letters)
        letter = kLetters[QRandomGenerator::global()->bounded(36)];
    return letters;
}

// Removes the temporary files of earlier writes of the target that a killed process left behind:
// only files that carry the mark and the target's name. A writer holds its temporary file under an
// exclusive lock until it has renamed it, so a file that can be locked here is no other writer's
// work in progress; only the user's own regular files are touched.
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

bool g_unnamedTemporaries = true;

// The temporary file of a write, held under an exclusive lock until it has become the target or
// is gone. Where the file system allows, it has no name while it is written (O_TMPFILE): a process
// killed meanwhile leaves nothing behind. It gets a name only when it is whole, and only for the
// moment of the rename over the target (none at all for a target that does not exist yet).
// Elsewhere it is created under a marked name (TemporaryPrefix). Either way it gets the rights a
// new file gets here (the umask applies). A temporary file that has not become the target is
// removed.
class TemporaryFile {
public:
    // Nothing, with the reason in osError, when the folder takes no new file.
    static std::optional<TemporaryFile> CreateBeside(const QByteArray& target, int& osError)
    {
        if (g_unnamedTemporaries) {
            const int fd = ::open(DirectoryOf(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd >= 0) {
                static_cast<void>(::flock(fd, LOCK_EX | LOCK_NB));
                return TemporaryFile(QByteArray(), fd);
            }
            // EOPNOTSUPP: the file system has no unnamed files; EISDIR: the system does not know them.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                osError = errno;
                return std::nullopt;
            }
        }
        return CreateNamed(target, osError);
    }

    TemporaryFile(TemporaryFile&& other) noexcept
        : m_name(std::exchange(other.m_name, QByteArray())), m_fd(std::move(other.m_fd))
    {
    }
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }

    [[nodiscard]] int fd() const { return m_fd.get(); }
    [[nodiscard]] bool IsUnnamed() const { return m_name.isEmpty(); }

    // Makes the whole file the target: a rename of its name over it, or for an unnamed file a link
    // under the target's name where there is none yet, else under a marked name that is then
    // renamed over it. Returns 0, or the error.
    [[nodiscard]] int BecomeTarget(const QByteArray& target)
    {
        if (m_name.isEmpty()) {
            if (LinkAs(target) == 0)
                return 0;
            if (errno != EEXIST)
                return errno;
            const QByteArray name = TemporaryPrefix(target) + RandomLetters();
            if (LinkAs(name) != 0)
                return errno;
            m_name = name;
        }
        if (::rename(m_name.constData(), target.constData()) != 0)
            return errno;
        m_name.clear();
        return 0;
    }

private:
    TemporaryFile(QByteArray name, int fd) : m_name(std::move(name)), m_fd(fd) {}

    static std::optional<TemporaryFile> CreateNamed(const QByteArray& target, int& osError)
    {
        const QByteArray prefix = TemporaryPrefix(target);
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QByteArray name = prefix + RandomLetters();
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd >= 0) {
                static_cast<void>(::flock(fd, LOCK_EX | LOCK_NB));
                return TemporaryFile(name, fd);
            }
            if (errno != EEXIST) {
                osError = errno;
                return std::nullopt;
            }
        }
        osError = EEXIST;
        return std::nullopt;
    }

    // A name for the unnamed file; 0, or -1 with errno.
    [[nodiscard]] int LinkAs(const QByteArray& name) const
    {
        // Through /proc, as any user may; directly from the descriptor where /proc is not there
        // (that takes a privilege the superuser has).
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd.get());
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != ENOENT)
            return -1;
        return ::linkat(m_fd.get(), "", AT_FDCWD, name.constData(), AT_EMPTY_PATH);
    }

    QByteArray m_name;
    FileDescriptor m_fd;
};

// Up to size bytes at the offset; 0 at the end.
std::size_t ReadAt(int fd, char* data, std::size_t size, off_t offset, const QString& path)
{
    for (;;) {
        const ssize_t n = ::pread(fd, data, size, offset);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            CFileException::ThrowOsError(errno, path);
    }
}

// Where the content of a write comes from: bytes in memory, or the whole of an open file.
struct Content {
    QByteArrayView bytes;
    int fd = -1;

    // The content as bytes, for the write in place, which needs them at hand.
    [[nodiscard]] QByteArray Bytes(const QString& path) const
    {
        if (fd < 0)
            return bytes.toByteArray();
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            CFileException::ThrowOsError(errno, path);
        QByteArray all(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < all.size()) {
            const std::size_t n =
                ReadAt(fd, all.data() + done, static_cast<std::size_t>(all.size() - done), done, path);
            if (n == 0)
                break;
            done += static_cast<qsizetype>(n);
        }
        all.truncate(done);
        return all;
    }

    void WriteTo(int target, const QString& path) const
    {
        if (fd < 0) {
            WriteAll(target, bytes.constData(), bytes.size(), 0, path);
            return;
        }
        // Copied by the system where it can, without passing through this process.
        loff_t from = 0;
        for (;;) {
            const ssize_t n = ::copy_file_range(fd, &from, target, nullptr, std::size_t{1} << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                CFileException::ThrowOsError(errno, path);
            break;
        }
        std::array<char, 65536> buffer;
        while (const std::size_t n = ReadAt(fd, buffer.data(), buffer.size(), from, path)) {
            WriteAll(target, buffer.data(), static_cast<qsizetype>(n), from, path);
            from += static_cast<loff_t>(n);
        }
    }
};

void Replace(TemporaryFile& temporary, const QByteArray& target, const std::optional<struct stat>& old,
             const Content& content, const QString& path)
{
    content.WriteTo(temporary.fd(), path);
    if (old) {
        // A superuser's save must not hand the user's file to root; anyone else cannot give a file
        // away, and then the file is theirs anyway.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            static_cast<void>(::fchown(temporary.fd(), old->st_uid, old->st_gid));
        if (::fchmod(temporary.fd(), old->st_mode & 07777) != 0)
            CFileException::ThrowOsError(errno, path);
    }
    SyncOrThrow(temporary.fd(), path);
    if (const int error = temporary.BecomeTarget(target); error != 0)
        CFileException::ThrowOsError(error, path);
    // The new name is durable only once the folder is.
    const FileDescriptor directory(::open(DirectoryOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        static_cast<void>(::fsync(directory.get()));
}

void WriteWhole(const QString& path, const Content& content)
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
    std::optional<TemporaryFile> temporary = TemporaryFile::CreateBeside(target, createError);
    if (!temporary) {
        const bool folderTakesNoNewFile = createError == EACCES || createError == EPERM;
        if (old && folderTakesNoNewFile) {
            WriteInPlace(target, content.Bytes(path), path);
            return;
        }
        CFileException::ThrowOsError(createError, path);
    }
    Replace(*temporary, target, old, content, path);
}

}  // namespace

void WriteWholeFileInPlace(const QString& path, QByteArrayView bytes)
{
    WriteInPlace(WrittenFile(EncodeFileSystemPath(path)), bytes, path);
}

void WriteWholeFile(const QString& path, QByteArrayView bytes)
{
    WriteWhole(path, Content{bytes});
}

void WriteWholeFileFrom(const QString& path, int contentFd)
{
    WriteWhole(path, Content{{}, contentFd});
}

void SetUnnamedTemporaryFilesForTesting(bool allowed)
{
    g_unnamedTemporaries = allowed;
}
