/*
 * std::exchange puts the given folder into the process record and keeps the old one; the
 * destructor puts the old one back.
 */
#include "tests/support/SettingsDirectory.h"

#include "platform/AppEnvironment.h"

#include <utility>

SettingsDirectory::SettingsDirectory(const QString& directory)
    : m_previous(std::exchange(GetAppEnvironment()->m_settingsDir, directory))
{
}

SettingsDirectory::~SettingsDirectory()
{
    GetAppEnvironment()->m_settingsDir = m_previous;
}
