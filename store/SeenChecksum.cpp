/*
 * Converts digests to and from text: both text overloads share one template that accepts exactly
 * 32 lower-case hexadecimal digits, and the reverse renders the 16 bytes through hex::Render.
 */
#include "store/SeenChecksum.h"

#include "engine/HexText.h"

namespace {

// Upper-case letters give -1, so text such as "AB" is refused as a whole.
int LowerHexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// unit(i) is the text's i-th character.
template <typename Unit>
std::optional<SeenChecksum::Digest> DigestOfUnits(std::size_t size, Unit unit)
{
    SeenChecksum::Digest digest{};
    // Any length but 32 is refused before a character is read, so unit is never called out of
    // range.
    if (size != 2 * digest.size())
        return std::nullopt;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = LowerHexValue(unit(2 * i));
        const int low = LowerHexValue(unit(2 * i + 1));
        if (high < 0 || low < 0)
            return std::nullopt;
        // Two digits make one byte, the first digit high: "3f" gives 3 << 4 | 15 = 63.
        digest[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return digest;
}

}  // namespace

std::optional<SeenChecksum::Digest> DigestOfText(QStringView text)
{
    return DigestOfUnits(static_cast<std::size_t>(text.size()),
                         [text](std::size_t i) { return text[static_cast<qsizetype>(i)].unicode(); });
}

std::optional<SeenChecksum::Digest> DigestOfText(std::string_view text)
{
    // Each byte is widened to char16_t; a byte at or above 0x80 lands outside both digit ranges
    // and refuses the text.
    return DigestOfUnits(text.size(), [text](std::size_t i) { return static_cast<char16_t>(text[i]); });
}

QString TextOfDigest(const SeenChecksum::Digest& digest)
{
    return QString::fromStdString(hex::Render(digest.data(), digest.size()));
}
