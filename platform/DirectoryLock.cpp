/*
 * Tries once to take an exclusive flock on a folder and records the outcome as its state.
 */
#include "platform/DirectoryLock.h"

#include "platform/CFileException.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystemPath.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>

DirectoryLock::DirectoryLock(const QString& directory)
{
    QByteArray native;
    try {
        // The empty text stands for the root folder, as AppEnvironment's m_exeDir writes it.
        native = EncodeFileSystemPath(directory.isEmpty() ? QStringLiteral("/") : directory);
    } catch (const CFileException&) {
        return;
    }
    FileDescriptor fd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return;
    const int error = fd.TryLock(LOCK_EX);
    if (error == 0) {
        m_fd = std::move(fd);
        m_state = State::Held;
        return;
    }
    // Only EWOULDBLOCK means another holder; other failures, and the early returns above, leave
    // Unavailable.
    m_state = error == EWOULDBLOCK ? State::HeldByAnother : State::Unavailable;
}
