#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Files for tests, fuzz targets and benchmarks to read. Names are taken by their bytes (a name that is
// not UTF-8 included); each function throws std::runtime_error when the system refuses it.

// Bytes of the given length that repeat no short cycle, so that a digest tells any two pieces apart.
[[nodiscard]] QByteArray PatternBytes(qsizetype size);
// Writes the bytes as the file's whole content, creating or truncating it.
void WriteFile(const QString& path, const QByteArray& bytes);
[[nodiscard]] QByteArray ReadFile(const QString& path);
// Everything that the descriptor (a pipe) gives until its end.
[[nodiscard]] QByteArray ReadToEnd(int fd);
// The MD5 of the file's bytes as 32 lower-case hex digits, computed by Qt: a reference of its own.
[[nodiscard]] QString Md5OfFile(const QString& path);
// Sets the file's last-write time, so that a test can tell a refreshed time from an old one.
void SetModifiedTime(const QString& path, std::int64_t seconds);
// The lines, each ended by CR LF, as a settings file written on another system holds them.
[[nodiscard]] QByteArray Crlf(const QStringList& lines);
// A settings file (UTF-8, CR LF) that lists the paths in order, as the program writes one, with
// nothing stored of their files (as the program wrote it before it stored what it saw).
[[nodiscard]] QByteArray SettingsFileListing(const QStringList& paths);
// The line "LASTSEEN=..." that a save writes for the file at path read at the calculated time (seconds
// since 1970), made from the file as it stands (its bytes' MD5, size and last-write time) and Qt's MD5
// of the path's bytes for its check: a reference of its own.
[[nodiscard]] QString LastSeenLine(const QString& path, std::int64_t calculated);
// Every name in the directory, hidden ones included, sorted.
[[nodiscard]] QStringList EntryNames(const QString& directory);
