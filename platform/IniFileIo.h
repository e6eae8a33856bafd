#pragma once

#include "platform/IniFile.h"

#include <QString>

// Reads the whole file once. A file that does not exist reads as an empty document; any other
// failure throws CFileException naming the path, an encoding that IniFile does not read included
// (invalidFile, EILSEQ).
[[nodiscard]] IniFile ReadIniFile(const QString& path);
// The same in two steps: the file's bytes (none when it does not exist), then the document.
[[nodiscard]] QByteArray ReadIniFileBytes(const QString& path);
[[nodiscard]] IniFile ParseIniFile(const QByteArray& bytes, const QString& path);

// Writes the whole document once (WriteWholeFile): never half a file, never a shorter list.
void WriteIniFile(const QString& path, const IniFile& ini);
