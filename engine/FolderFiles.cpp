#include "engine/FolderFiles.h"

#include "engine/WorkProgress.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystemPath.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Folders held open at once below the chosen one: the deepest ones, where the walk works. A
// shallower folder is closed and opened again on the way back up, so that a folder of any depth
// needs no more descriptors than this.
constexpr std::size_t kFoldersHeldOpen = 24;

// How often the progress is told which folder the walk is in: the path of a deep folder is long,
// and decoding it for every folder would cost more than the walk.
constexpr std::chrono::milliseconds kProgressInterval(50);

struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

struct FolderIdentityHash {
    std::size_t operator()(const FolderIdentity& identity) const
    {
        return std::hash<dev_t>()(identity.device) * 31 + std::hash<ino_t>()(identity.inode);
    }
};

// A folder on the way from the chosen folder down to where the walk is.
struct Folder {
    FileDescriptor fd{-1};  // -1 while it is closed to save descriptors
    FolderIdentity identity;
    std::vector<QByteArray> names;  // its entries in byte order
    std::size_t next = 0;           // the entry to look at next
    qsizetype pathLength = 0;       // of its path, in the walk's one path
};

CFileException FailureOf(int osError, const QByteArray& path)
{
    return CFileException(CFileException::OsErrorToCause(osError), osError, DecodeFileName(path));
}

std::optional<FolderIdentity> IdentityOf(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return FolderIdentity{status.st_dev, status.st_ino};
}

// Opens a folder found in parent by name, never through a symbolic link.
FileDescriptor OpenFolderIn(int parent, const char* name)
{
    return FileDescriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

class FolderWalk {
public:
    FolderWalk(FolderFiles& found, WorkProgress& progress) : m_found(found), m_progress(progress) {}

    void Run(FileDescriptor top, const QByteArray& path)
    {
        m_path = path;
        if (!Enter(std::move(top)))
            return;
        while (!m_folders.empty()) {
            if (m_progress.IsCancelled())
                return;
            Folder& folder = m_folders.back();
            if (folder.next == folder.names.size()) {
                Leave();
                continue;
            }
            const QByteArray& name = folder.names[folder.next++];
            m_path.truncate(folder.pathLength);
            if (!m_path.endsWith('/'))
                m_path += '/';
            m_path += name;
            Look(folder.fd.get(), name);
        }
    }

private:
    // One entry of the folder at the end of the path.
    void Look(int folder, const QByteArray& name)
    {
        struct stat status {};
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            m_found.m_failures.push_back(FailureOf(errno, m_path));
            return;
        }
        if (S_ISREG(status.st_mode)) {
            m_found.m_files.push_back(DecodeFileName(m_path));
        } else if (S_ISDIR(status.st_mode)) {
            FileDescriptor sub = OpenFolderIn(folder, name.constData());
            if (sub.get() < 0) {
                m_found.m_failures.push_back(FailureOf(errno, m_path));
                return;
            }
            Enter(std::move(sub));
        }
    }

    // Makes the folder open at fd, whose path the path is, the one the walk is in.
    bool Enter(FileDescriptor fd)
    {
        ReportProgress();
        const std::optional<FolderIdentity> identity = IdentityOf(fd.get());
        if (!identity) {
            m_found.m_failures.push_back(FailureOf(errno, m_path));
            return false;
        }
        // A folder that is already on the way down (a bind mount of one of its own parents) would
        // lead round and round.
        if (!m_onTheWay.insert(*identity).second) {
            m_found.m_failures.push_back(FailureOf(ELOOP, m_path));
            return false;
        }
        Folder folder;
        folder.identity = *identity;
        folder.pathLength = m_path.size();
        folder.names = ReadNames(fd.get());
        folder.fd = std::move(fd);
        m_folders.push_back(std::move(folder));
        // The shallowest open folder below the chosen one is closed; the chosen one stays open, so
        // that there is always a way back down.
        if (m_folders.size() > kFoldersHeldOpen + 1)
            m_folders[m_folders.size() - 1 - kFoldersHeldOpen].fd = FileDescriptor(-1);
        return true;
    }

    // The folder's entries in byte order. A folder that stopped half-way is named; what was read of
    // it is still walked.
    std::vector<QByteArray> ReadNames(int fd)
    {
        std::vector<QByteArray> names;
        // Read straight from the folder's descriptor into one buffer for the whole walk: a directory
        // stream would take a descriptor and a buffer of its own for every folder.
        for (;;) {
            const ssize_t size = ::getdents64(fd, m_entries.data(), m_entries.size());
            if (size < 0) {
                if (errno == EINTR)
                    continue;
                m_found.m_failures.push_back(FailureOf(errno, m_path));
                break;
            }
            if (size == 0)
                break;
            for (ssize_t at = 0; at < size;) {
                const auto* entry = reinterpret_cast<const dirent64*>(m_entries.data() + at);
                const QByteArray name(entry->d_name);
                if (name != "." && name != "..")
                    names.push_back(name);
                at += entry->d_reclen;
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Goes back up from the folder the walk is in, whose entries are all seen.
    void Leave()
    {
        FileDescriptor child = std::move(m_folders.back().fd);
        m_onTheWay.erase(m_folders.back().identity);
        m_folders.pop_back();
        if (m_folders.empty())
            return;
        Folder& parent = m_folders.back();
        m_path.truncate(parent.pathLength);
        if (parent.fd.get() < 0)
            Reopen(parent, child);
    }

    // Opens a folder that was closed to save descriptors again: through ".." of the child just left,
    // else by name from the nearest folder still open. Either way it must be the very folder that
    // was closed; a folder moved or replaced meanwhile is named, and the rest of it is passed over.
    void Reopen(Folder& folder, const FileDescriptor& child)
    {
        if (child.get() >= 0) {
            FileDescriptor up(::openat(child.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (up.get() >= 0 && IdentityOf(up.get()) == folder.identity) {
                folder.fd = std::move(up);
                return;
            }
        }
        const std::size_t index = static_cast<std::size_t>(&folder - m_folders.data());
        std::size_t open = index;
        while (m_folders[open].fd.get() < 0)
            --open;
        FileDescriptor fd(::fcntl(m_folders[open].fd.get(), F_DUPFD_CLOEXEC, 0));
        for (std::size_t level = open; level < index && fd.get() >= 0; ++level) {
            const Folder& above = m_folders[level];
            fd = OpenFolderIn(fd.get(), above.names[above.next - 1].constData());
        }
        if (fd.get() >= 0 && IdentityOf(fd.get()) == folder.identity) {
            folder.fd = std::move(fd);
            return;
        }
        m_found.m_failures.push_back(FailureOf(fd.get() < 0 ? errno : ENOENT, m_path));
        folder.next = folder.names.size();
    }

    void ReportProgress()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastReport < kProgressInterval)
            return;
        m_lastReport = now;
        m_progress.SetCurrentFile(DecodeFileName(m_path));
    }

    FolderFiles& m_found;
    WorkProgress& m_progress;
    // The path of the entry the walk looks at: the one path of the walk, cut back and grown as it
    // goes, never copied per folder.
    QByteArray m_path;
    std::vector<Folder> m_folders;
    std::unordered_set<FolderIdentity, FolderIdentityHash> m_onTheWay;
    std::chrono::steady_clock::time_point m_lastReport{};
    // Aligned for the entries that the system writes into it.
    alignas(dirent64) std::array<char, 32768> m_entries{};
};

}  // namespace

FolderFiles ListFolderFiles(const QString& folder, WorkProgress& progress)
{
    const QByteArray path = EncodeFileSystemPath(folder);
    // The chosen folder itself may be reached through a link: the user named it.
    FileDescriptor top(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.get() < 0)
        CFileException::ThrowOsError(errno, folder);
    FolderFiles found;
    FolderWalk(found, progress).Run(std::move(top), path);
    return found;
}
