#pragma once

#include <QString>

// What the command line tells of the running process (ProcessCommandLine), from which start-up
// makes the checksum list.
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
