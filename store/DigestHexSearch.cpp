/*
 * Finds the first whole run of ASCII hex digits in a text whose length matches some digest kind,
 * scanning left to right and taking each run from its first digit to its last.
 */
#include "store/DigestHexSearch.h"

#include "engine/DigestKind.h"

namespace {

bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

}  // namespace

std::optional<QString> FindDigestHex(QStringView text)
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
        // When DigestsOfHexLength names no kind for this length, the run is passed over whole and
        // the scan resumes at i, just past its last digit; it is never trimmed.
        if (!DigestsOfHexLength(static_cast<std::size_t>(i - start)).empty())
            return text.sliced(start, i - start).toString();
    }
    return std::nullopt;
}
