#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hex {

// Two lower-case hexadecimal digits per byte, high nibble first.
[[nodiscard]] inline std::string Render(const std::uint8_t* bytes, std::size_t count)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(2 * count, '0');
    for (std::size_t i = 0; i < count; ++i) {
        text[2 * i] = kHex[bytes[i] >> 4];
        text[2 * i + 1] = kHex[bytes[i] & 0x0F];
    }
    return text;
}

// Whether c is a hexadecimal digit of either case; c may be a byte or a UTF-16 unit.
[[nodiscard]] constexpr bool IsDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace hex

namespace md5 {

[[nodiscard]] inline std::string RenderHex(const std::uint8_t (&digest)[16])
{
    return hex::Render(digest, 16);
}

}  // namespace md5
