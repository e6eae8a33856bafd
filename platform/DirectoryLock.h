#pragma once

#include "platform/FileDescriptor.h"

#include <QString>

// An exclusive advisory lock (flock) on a folder, held from construction to destruction: the
// running program's claim on the settings file in it, which needs no extra file. The lock goes with
// the process, so a crash never leaves a stale one behind.
class DirectoryLock {
public:
    enum class State {
        Held,           // this object holds the lock
        HeldByAnother,  // another process (or another lock object) holds it
        Unavailable,    // the folder cannot be opened or locked here (gone, no rights, no locks)
    };

    explicit DirectoryLock(const QString& directory);

    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    [[nodiscard]] State GetState() const { return m_state; }

private:
    FileDescriptor m_fd{-1};
    State m_state = State::Unavailable;
};
