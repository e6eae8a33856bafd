/*
 * Creates a file in the temporary folder that has no name, or whose name is removed at once, and
 * appends bytes to it at an end offset it tracks itself.
 */
#include "platform/ScratchFile.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"

#include <QDir>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

FileDescriptor CreateWithoutName(const QString& folder)
{
    const QByteArray native = EncodeFileSystemPath(folder);
    // O_EXCL: the file can never be given a name afterwards.
    FileDescriptor fd(::open(native.constData(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
    // Only the errors meaning unnamed files are unsupported fall back to a named file; any other
    // failure returns the invalid descriptor for the constructor to throw.
    if (fd.get() >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    QByteArray name = native + "/.quillet-scratch.XXXXXX";
    fd = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() >= 0)
        ::unlink(name.constData());
    return fd;
}

}  // namespace

ScratchFile::ScratchFile() : m_fd(CreateWithoutName(QDir::tempPath()))
{
    if (m_fd.get() < 0)
        CFileException::ThrowOsError(errno, QDir::tempPath());
}

void ScratchFile::Append(QByteArrayView bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // Writes at m_size; a short write advances data, left and m_size, and the loop writes the
        // rest.
        const ssize_t n = ::pwrite(m_fd.get(), data, static_cast<std::size_t>(left), m_size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            CFileException::ThrowOsError(errno, QDir::tempPath());
        }
        data += n;
        left -= n;
        m_size += n;
    }
}
