#pragma once

#include "store/SeenChecksum.h"

#include <QByteArrayView>

#include <cstddef>
#include <optional>
#include <string_view>

// How the settings file keeps what the last read of a record's file saw: one value, beside the
// record's path in its section,
//
//     <MD5, 32 hex digits> <size> <last-write seconds> <nanoseconds> <calculated seconds> <path check>
//
// separated by single spaces, times in seconds since 1970-01-01 UTC. The path check is the first 16
// hexadecimal digits of the MD5 of the path's bytes: another program may give a section another path
// (or another program's save may move the paths up a section and leave the rest), and a value is
// used only for the path whose check it carries.

// The most bytes a value takes.
inline constexpr std::size_t kLastSeenValueCapacity = 128;

// Writes the value for the record whose path has these bytes; returns the end of what was written.
char* WriteLastSeenValue(const SeenChecksum& seen, QByteArrayView pathBytes, char* out);
// The value read back, when it has exactly that form and its check names the path; nothing
// otherwise.
[[nodiscard]] std::optional<SeenChecksum> ReadLastSeenValue(std::string_view value, QByteArrayView pathBytes);
