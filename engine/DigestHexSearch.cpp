/*
 * Walks the text run by run, so each whole run of hex digits is measured once. It returns the
 * first run whose length is some digest's hex length.
 */
#include "engine/DigestHexSearch.h"

#include "engine/DigestKind.h"
#include "engine/HexText.h"

namespace {

bool IsHexDigit(QChar c)
{
    return hex::IsDigit(c.unicode());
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
        // With a run of 33 digits, no digest matches and i already stands past it, so the scan
        // resumes after the whole run.
        if (!DigestsOfHexLength(static_cast<std::size_t>(i - start)).empty())
            return text.sliced(start, i - start).toString();
    }
    return std::nullopt;
}
