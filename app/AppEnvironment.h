#pragma once

#include <QString>

// What more than one part needs to know of the running process.
struct AppEnvironment {
    QString m_exeDir;     // the executable's directory, absolute, without a trailing '/'
    int m_debugMode = 0;  // 1 when the diagnostic switch was given
};

// The one record of the process, created empty on first use.
[[nodiscard]] AppEnvironment* GetAppEnvironment();
// Destroys the record, if any; a later GetAppEnvironment() makes a fresh, empty one.
void ReleaseAppEnvironment();
