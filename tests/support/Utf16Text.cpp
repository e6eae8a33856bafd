/*
 * Writes the FF FE mark, then each UTF-16 code unit low byte first, so "A" becomes 41 00.
 */
#include "tests/support/Utf16Text.h"

QByteArray Utf16LeWithMark(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}
