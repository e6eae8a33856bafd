#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Files for tests to read: each function fails the running test when the system refuses it.

// Bytes of the given length that repeat no short cycle, so that a digest tells any two pieces apart.
[[nodiscard]] QByteArray PatternBytes(qsizetype size);
// Writes the bytes as the file's whole content, creating or truncating it.
void WriteFile(const QString& path, const QByteArray& bytes);
[[nodiscard]] QByteArray ReadFile(const QString& path);
// Sets the file's last-write time, so that a test can tell a refreshed time from an old one.
void SetModifiedTime(const QString& path, std::int64_t seconds);
// Every name in the directory, hidden ones included, sorted.
[[nodiscard]] QStringList EntryNames(const QString& directory);
