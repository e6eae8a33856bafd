#pragma once

#include "platform/IniFile.h"

#include <QString>

// Reads the whole file once. A file that does not exist reads as an empty document; any other
// failure throws CFileException naming the path.
[[nodiscard]] IniFile ReadIniFile(const QString& path);

// Writes the whole document once, through a temporary file in the same directory that then
// replaces the file, so a crash never leaves half a file; where the directory cannot take a new
// file, the file is written in place. Throws CFileException naming the path when it fails.
void WriteIniFile(const QString& path, const IniFile& ini);
