#include "platform/FileSystemPath.h"

#include "platform/CFileException.h"

#include <QFile>

#include <climits>

QByteArray EncodeFileSystemPath(const QString& path)
{
    QByteArray native = QFile::encodeName(path);
    if (native.size() >= PATH_MAX || native.contains('\0'))
        throw CFileException(CFileException::badPath, -1, path);
    return native;
}
