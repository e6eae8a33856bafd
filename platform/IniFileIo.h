#pragma once

#include "platform/IniFile.h"

#include <QString>

// Reads the whole file once. A file that does not exist reads as an empty document; any other
// failure throws CFileException naming the path, an encoding that IniFile does not read included
// (invalidFile, EILSEQ).
[[nodiscard]] IniFile ReadIniFile(const QString& path);

// Writes the whole document once. Through a temporary file in the same folder that then replaces
// the file, so a crash never leaves half a file; the replacement keeps the file's mode and, where
// the program may set it, its owner; a symbolic link stays a link and its target is written. Where
// the folder takes no new file, the file is written in place without ever growing shorter than the
// new content before that content is whole (see WriteIniFileInPlace). A file whose owner may not
// write it is never replaced, not even by the superuser. Throws CFileException naming the path on
// failure.
void WriteIniFile(const QString& path, const IniFile& ini);

// The in-place write that WriteIniFile falls back to, for an existing file. The room for the new
// content is taken before the old content is touched, so a full disk leaves the old file byte for
// byte; the file is cut to its new size only after the new content is whole and flushed. A crash in
// between leaves the new content followed by a tail of the old one: never less than either.
void WriteIniFileInPlace(const QString& path, const IniFile& ini);
