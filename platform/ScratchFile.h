#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArrayView>

// A file of the program's own in the temporary folder, for more than it should hold in memory. It has
// no name where the file system allows (O_TMPFILE), else its name is removed at once: nobody else
// opens it, and it is gone when it is closed, however the program ends.
class ScratchFile {
public:
    // Throws CFileException naming the temporary folder.
    ScratchFile();

    // Writes the bytes at the end. Throws CFileException naming the temporary folder.
    void Append(QByteArrayView bytes);
    [[nodiscard]] int fd() const { return m_fd.get(); }

private:
    FileDescriptor m_fd;
    qint64 m_size = 0;
};
