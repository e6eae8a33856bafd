#include "ui/FolderOpener.h"

#include "platform/FileSystemPath.h"

#include <QByteArray>
#include <QDesktopServices>

#include <utility>

namespace {

std::function<bool(const QUrl&)>& Opener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

}  // namespace

QUrl FolderOpener::FolderUrlOf(const QString& path)
{
    // From the bytes, percent-encoded: a name that is not UTF-8 reaches the file manager as it is
    // on disk, not as text that names another folder.
    const QByteArray bytes = EncodeFileSystemPath(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? bytes.left(slash) : QByteArray("/");
    return QUrl::fromEncoded(QByteArray("file://") + folder.toPercentEncoding("/"), QUrl::StrictMode);
}

bool FolderOpener::Open(const QUrl& folder)
{
    if (const std::function<bool(const QUrl&)>& opener = Opener())
        return opener(folder);
    return QDesktopServices::openUrl(folder);
}

void FolderOpener::SetOpenerForTesting(std::function<bool(const QUrl&)> opener)
{
    Opener() = std::move(opener);
}
