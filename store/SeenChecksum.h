#pragma once

#include "platform/CTime.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// What one read of a file saw: the MD5 of its bytes, the file's size and last-write time at that
// read, and when the read was. The digest is held as its 16 bytes: a list of a million records keeps
// one of these in each.
struct SeenChecksum {
    using Digest = std::array<std::uint8_t, 16>;

    Digest m_digest{};
    std::uint64_t m_size = 0;
    CTime m_modifiedTime;
    CTime m_calculatedTime;
    // The part of the last-write time below the second, where the file system keeps one.
    std::int32_t m_modifiedNanoseconds = 0;

    friend bool operator==(const SeenChecksum&, const SeenChecksum&) = default;
};

// The 16 bytes that 32 lower-case hexadecimal digits stand for; nothing for any other text.
[[nodiscard]] std::optional<SeenChecksum::Digest> DigestOfText(QStringView text);
[[nodiscard]] std::optional<SeenChecksum::Digest> DigestOfText(std::string_view text);
// The 32 lower-case hexadecimal digits of the digest.
[[nodiscard]] QString TextOfDigest(const SeenChecksum::Digest& digest);
