#pragma once

#include <QByteArray>
#include <QString>

// The path in the file system's encoding. Throws CFileException(badPath, -1) before the file
// system is asked when the path cannot name a file there: PATH_MAX bytes or more, or a NUL inside.
[[nodiscard]] QByteArray EncodeFileSystemPath(const QString& path);
