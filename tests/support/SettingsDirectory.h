#pragma once

#include <QString>

// Points the process record's settings folder (m_settingsDir) at a directory for the lifetime of
// the object and restores the folder it held before.
class SettingsDirectory {
public:
    explicit SettingsDirectory(const QString& directory);
    ~SettingsDirectory();
    SettingsDirectory(const SettingsDirectory&) = delete;
    SettingsDirectory& operator=(const SettingsDirectory&) = delete;

private:
    QString m_previous;
};
