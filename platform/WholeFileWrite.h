#pragma once

#include <QByteArrayView>
#include <QString>

// Makes bytes the whole content of the file at path. They go to a new file in the same folder
// that then takes the file's name, so that a failure or a crash leaves either the old file or
// the new one, never half of one; a file that is replaced keeps its permission bits. Where the
// folder takes no new file but the file itself may be written, and for a symbolic link, the file
// is written in place. The path is the file system's bytes (EncodeFileSystemPath). Throws
// CFileException naming the path.
void WriteWholeFile(const QString& path, QByteArrayView bytes);
