/*
 * Finds the first run of exactly 32 ASCII hex digits in any text, judging each run whole.
 */
#include "store/Md5HexSearch.h"

namespace {

constexpr qsizetype kMd5HexDigits = 32;

bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

}  // namespace

std::optional<QString> FindMd5Hex(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        if (!IsHexDigit(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && IsHexDigit(text[i]))
            ++i;
        // A 31-digit or 40-digit run fails this test, and the scan continues after its last digit.
        if (i - start == kMd5HexDigits)
            return text.sliced(start, kMd5HexDigits).toString();
    }
    return std::nullopt;
}
