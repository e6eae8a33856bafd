#pragma once

#include "engine/DigestKind.h"

#include <QString>

#include <string>

class CFile;
struct CFileStatus;
struct ReadMonitor;

// The digest text of a file's bytes, of any kind, under the program's rules for reading a file:
// only regular files, opened under a shared lock, read in large pieces.

// The digest of the whole open file as it stood in one state: when its size or last-write time
// differs after the read from its status at open, the file is read once more; when it changes
// again, CFileException(changedWhileRead) names it and no text exists. With a monitor, the bytes
// read are counted there, and a cancel ends the read with CFileException(cancelled). statusAfter,
// when given, receives the file's status after the read that counted.
[[nodiscard]] std::string DigestUnchangingFile(CFile& file, const QString& path, DigestKind kind,
                                               ReadMonitor* monitor = nullptr, CFileStatus* statusAfter = nullptr);
