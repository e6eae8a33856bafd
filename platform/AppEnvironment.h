#pragma once

#include <QString>

// What more than one part needs to know of the running process.
struct AppEnvironment {
    // The executable's directory, absolute, without a trailing '/'. The root directory is the
    // empty text, so that m_exeDir + "/Quillet.ini" always names the file beside the executable
    // exactly.
    QString m_exeDir;
    // The folder of the settings file: m_exeDir, unless that folder takes no file and holds no
    // settings file yet (an installed program), in which case the user's configuration folder.
    QString m_settingsDir;
    int m_debugMode = 0;  // 1 when the diagnostic switch was given

    // The settings file, "Quillet.ini" in m_settingsDir.
    [[nodiscard]] QString SettingsFilePath() const { return m_settingsDir + QStringLiteral("/Quillet.ini"); }
};

// The one record of the process, created empty on first use. Not locked: start-up fills it before
// the list is first loaded, and the loads and saves, which may run on a worker thread, only read it.
[[nodiscard]] AppEnvironment* GetAppEnvironment();
// Destroys the record, if any; a later GetAppEnvironment() makes a fresh, empty one.
void ReleaseAppEnvironment();
