#pragma once

#include <QString>

// The folder the file dialogs open in: the one last used in this run, else the user's home. The
// program's current folder is its own (/usr/bin for the installed program), where a user keeps no
// files, so it is never offered.
class LastFolder {
public:
    [[nodiscard]] static QString Get();
    // The folder of a file the user chose, or a folder the user chose, becomes the next start.
    static void RememberFile(const QString& file);
    static void RememberFolder(const QString& folder);

    // Tests only: back to the home folder, as at the start of a run.
    static void ResetForTesting();
};
