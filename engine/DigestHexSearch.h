#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The first run of ASCII hexadecimal digits as long as a digest the program knows (DigestHexLengths:
// 32, 40, 56, 64, 96 or 128), in either case, in a text that may hold anything around it; the digits
// as they stand there. A run of hex digits is taken whole: a run of any other length is passed over
// rather than cut to a digest's length.
[[nodiscard]] std::optional<QString> FindDigestHex(QStringView text);
