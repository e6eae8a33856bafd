#pragma once

#include "platform/CFileException.h"

#include <QString>

#include <vector>

class WorkProgress;

// What a walk through a folder found: the regular files below it, and the folders or entries it
// could not look into.
struct FolderFiles {
    std::vector<QString> m_files;
    std::vector<CFileException> m_failures;
};

// Every regular file below folder, its subfolders included: within each folder in the byte order
// of the names, a subfolder's files where the subfolder's name stands. Symbolic links are not
// followed (neither to files nor to folders), and devices, pipes and sockets are passed over. A
// subfolder that cannot be opened is a failure, and the walk goes on; so is one that leads back to
// a folder on its own way down (a bind mount of a parent), which is not walked again. Folders of
// any depth are walked without recursion: besides what it finds, the walk holds one path and the
// names of the folders on the way down, and a few dozen descriptors at most. Safe on any thread;
// stops early when progress is cancelled. Throws CFileException when folder itself cannot be read.
[[nodiscard]] FolderFiles ListFolderFiles(const QString& folder, WorkProgress& progress);
