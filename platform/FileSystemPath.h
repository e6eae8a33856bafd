#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Linux file names are bytes and need not be UTF-8 (archives and old disks carry Shift_JIS or
// Latin-1 names). Paths travel through the program as text; these functions make that lossless.
// Bytes that form UTF-8 become their characters; every other byte b becomes the lone surrogate
// U+DC00 + b, which no UTF-8 text can produce, so encoding gives back exactly the bytes decoded.

[[nodiscard]] QString DecodeFileName(QByteArrayView bytes);
// DecodeFileName into a buffer with room for bytes.size() units (never more are needed); returns
// the end of what was written.
QChar* DecodeFileNameInto(QByteArrayView bytes, QChar* out);
// The bytes that DecodeFileName turns into name. A lone surrogate that stands for no byte (it can
// only come from elsewhere) becomes U+FFFD.
[[nodiscard]] QByteArray EncodeFileName(QStringView name);
// EncodeFileName into a buffer with room for 3 * name.size() bytes; returns the end of what was
// written.
char* EncodeFileNameInto(QStringView name, char* out);
// Whether the name holds bytes that are not UTF-8, which only a byte-preserving store can keep.
[[nodiscard]] bool HoldsRawBytes(QStringView name);
// The byte that a unit of DecodeFileName's text stands for when it is no character; nothing for a
// character.
[[nodiscard]] std::optional<unsigned char> RawByteOf(QChar unit);

// The path in the file system's encoding. Throws CFileException(badPath, -1) before the file
// system is asked when the path cannot name a file there: PATH_MAX bytes or more, or a NUL inside.
[[nodiscard]] QByteArray EncodeFileSystemPath(const QString& path);

// The current directory by its bytes (Qt's own answer decodes a name that is not UTF-8 lossily);
// nothing when the process has none (it was removed).
[[nodiscard]] std::optional<QString> CurrentDirectoryPath();
