#include "platform/HeldFolder.h"

#include <QByteArrayView>

#include <optional>

#include <fcntl.h>

namespace {

// The folder of a path, or nothing where the whole path is its place: a name alone, or a name
// ending in a slash, which means the folder itself and which the whole path says best.
std::optional<QByteArrayView> FolderOf(const QByteArray& native)
{
    const qsizetype slash = native.lastIndexOf('/');
    if (slash < 0 || slash + 1 == native.size())
        return std::nullopt;
    return slash == 0 ? QByteArrayView("/") : QByteArrayView(native).first(slash);
}

}  // namespace

HeldFolder::Place HeldFolder::PlaceOf(const QByteArray& native)
{
    const std::optional<QByteArrayView> folder = FolderOf(native);
    if (!folder)
        return {AT_FDCWD, native.constData()};
    if (*folder != m_path || m_folder.get() < 0) {
        m_path = folder->toByteArray();
        m_folder = FileDescriptor(::open(m_path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (m_folder.get() < 0)
        return {AT_FDCWD, native.constData()};
    return {m_folder.get(), native.constData() + native.lastIndexOf('/') + 1};
}

bool HeldFolder::Keeps(const QByteArray& native) const
{
    // A place given so far is relative to the folder held, or to nothing (AT_FDCWD) where no
    // folder is held; only opening another folder closes the one held.
    const std::optional<QByteArrayView> folder = FolderOf(native);
    return !folder || *folder == m_path || m_folder.get() < 0;
}
