#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Shows a folder in the desktop's file manager.
class FolderOpener {
public:
    // The folder that holds the file at path (a listed path: absolute, possibly with bytes that
    // are not UTF-8), as a file address whose bytes are the folder's own.
    [[nodiscard]] static QUrl FolderUrlOf(const QString& path);
    // Opens the address; false when no program could be started for it.
    [[nodiscard]] static bool Open(const QUrl& folder);

    // Tests only: Open() hands the address to the opener instead of starting a file manager. An
    // empty function restores the desktop's.
    static void SetOpenerForTesting(std::function<bool(const QUrl&)> opener);
};
