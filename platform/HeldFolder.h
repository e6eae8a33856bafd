#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArray>

// The folder of the last path asked for, held open, so that a run of files in one folder is queried
// and opened relative to it (fstatat, openat) instead of each walking its whole path again. A
// folder that is replaced while the run goes on is still the one read from.
class HeldFolder {
public:
    // Where a file lies: a folder's descriptor and the name within it, or AT_FDCWD and the whole
    // path where the path names no folder, or its folder cannot be opened (the system then answers
    // the whole path as it would have). The name points into the path given.
    struct Place {
        int folder;
        const char* name;
    };

    HeldFolder() = default;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // The place of a path in the file system's encoding (EncodeFileSystemPath).
    [[nodiscard]] Place PlaceOf(const QByteArray& native);
    // Whether the places given so far stay valid through PlaceOf(native): the path lies in the
    // folder held, or needs none, or none is held.
    [[nodiscard]] bool Keeps(const QByteArray& native) const;

private:
    QByteArray m_path;
    FileDescriptor m_folder{-1};
};
