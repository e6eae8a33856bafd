#include "platform/HeldFolder.h"

#include <fcntl.h>

HeldFolder::Place HeldFolder::PlaceOf(const QByteArray& native)
{
    const qsizetype slash = native.lastIndexOf('/');
    // A name ending in a slash means the folder itself; the whole path says so best.
    if (slash < 0 || slash + 1 == native.size())
        return {AT_FDCWD, native.constData()};
    const QByteArray folder = slash == 0 ? QByteArray("/") : native.first(slash);
    if (folder != m_path || m_folder.get() < 0) {
        m_folder = FileDescriptor(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        m_path = folder;
    }
    if (m_folder.get() < 0)
        return {AT_FDCWD, native.constData()};
    return {m_folder.get(), native.constData() + slash + 1};
}
