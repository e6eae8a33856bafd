#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A version table whose first translation is 0x0411/0x04B0; productVersion nullopt leaves the
// value out of the string table.
[[nodiscard]] QByteArray VersionTable(const std::optional<QString>& productVersion);
