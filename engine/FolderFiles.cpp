#include "engine/FolderFiles.h"

#include "engine/WorkProgress.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystemPath.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

CFileException FailureOf(int osError, const QByteArray& path)
{
    return CFileException(CFileException::OsErrorToCause(osError), osError, DecodeFileName(path));
}

void Walk(FileDescriptor folder, const QByteArray& folderPath, FolderFiles& found, WorkProgress& progress)
{
    progress.SetCurrentFile(DecodeFileName(folderPath));
    const int fd = folder.get();
    Directory directory(::fdopendir(fd));
    if (!directory) {
        found.m_failures.push_back(FailureOf(errno, folderPath));
        return;
    }
    static_cast<void>(folder.release());  // the directory closes it
    std::vector<QByteArray> names;
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    // A folder that stopped half-way is named; what was read of it is still walked.
    if (errno != 0)
        found.m_failures.push_back(FailureOf(errno, folderPath));
    std::sort(names.begin(), names.end());

    const QByteArray prefix = folderPath.endsWith('/') ? folderPath : folderPath + '/';
    for (const QByteArray& name : names) {
        if (progress.IsCancelled())
            return;
        const QByteArray path = prefix + name;
        struct stat status {};
        if (::fstatat(fd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            found.m_failures.push_back(FailureOf(errno, path));
            continue;
        }
        if (S_ISREG(status.st_mode)) {
            found.m_files.push_back(DecodeFileName(path));
        } else if (S_ISDIR(status.st_mode)) {
            FileDescriptor sub(::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.get() < 0) {
                found.m_failures.push_back(FailureOf(errno, path));
                continue;
            }
            Walk(std::move(sub), path, found, progress);
        }
    }
}

}  // namespace

FolderFiles ListFolderFiles(const QString& folder, WorkProgress& progress)
{
    const QByteArray path = EncodeFileSystemPath(folder);
    // The chosen folder itself may be reached through a link: the user named it.
    FileDescriptor top(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.get() < 0)
        CFileException::ThrowOsError(errno, folder);
    FolderFiles found;
    Walk(std::move(top), path, found, progress);
    return found;
}
