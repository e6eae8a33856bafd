#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The first run of exactly 32 ASCII hexadecimal digits, in either case, in a text that may hold
// anything around it; the digits as they stand there. A run of hex digits is taken whole: a
// longer one (a SHA-1 or SHA-256 digest, say) is no MD5 checksum, and is passed over like a
// shorter one rather than cut to 32 digits.
[[nodiscard]] std::optional<QString> FindMd5Hex(QStringView text);
