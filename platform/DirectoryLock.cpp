#include "platform/DirectoryLock.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DirectoryLock::DirectoryLock(const QString& directory)
{
    QByteArray native;
    try {
        native = EncodeFileSystemPath(directory.isEmpty() ? QStringLiteral("/") : directory);
    } catch (const CFileException&) {
        return;
    }
    m_fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    int rc;
    do {
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_state = State::Held;
        return;
    }
    m_state = errno == EWOULDBLOCK ? State::HeldByAnother : State::Unavailable;
    ::close(m_fd);
    m_fd = -1;
}

DirectoryLock::~DirectoryLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
