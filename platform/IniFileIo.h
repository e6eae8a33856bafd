#pragma once

#include "platform/IniFile.h"

#include <QString>

// The settings file read whole, once, in two steps: its bytes (none when it does not exist), then the
// document. A failure of either throws CFileException naming the path, an encoding that IniFile
// does not read included (invalidFile, EILSEQ). The document is written back whole with
// WriteWholeFile(path, document.Serialize()).
[[nodiscard]] QByteArray ReadIniFileBytes(const QString& path);
[[nodiscard]] IniFile ParseIniFile(const QByteArray& bytes, const QString& path);
