#pragma once

#include <cstdint>
#include <string>

namespace md5 {

// Two lower-case hexadecimal digits per byte, high nibble first.
[[nodiscard]] inline std::string RenderHex(const std::uint8_t (&digest)[16])
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    return text;
}

} // namespace md5
