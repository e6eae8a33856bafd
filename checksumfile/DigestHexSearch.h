#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The first run of exactly 32, 40, 56, 64, 96 or 128 ASCII hexadecimal digits (the lengths of MD5,
// SHA-1, SHA-224, SHA-256, SHA-384 and SHA-512 or BLAKE2b-512), in either case, in a text that may
// hold anything around it; the digits as they stand there. A run of hex digits is taken whole: a
// run of any other length is passed over rather than cut to a digest's length.
[[nodiscard]] std::optional<QString> FindDigestHex(QStringView text);
