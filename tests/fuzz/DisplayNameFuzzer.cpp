// Fuzz target: a file name of any bytes, decoded as the program decodes names, as people are shown it
// and as the clipboard gets it. What is shown holds nothing that changes how text reads; its escapes
// are where DisplayedEscapes says, in their few forms; read back at those places they give exactly
// the name again, so that no two names show alike; showing it again changes nothing. What the
// clipboard gets holds nothing that starts a line and keeps every other character as it is.

#include "FuzzSupport.h"

#include "messages/DisplayName.h"
#include "platform/FileSystemPath.h"

#include <QChar>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

bool IsVariationSelector(char32_t code)
{
    return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF) ||
           (code >= 0x180B && code <= 0x180D) || code == 0x180F;
}

bool StartsALine(char32_t code)
{
    const QChar::Category category = QChar::category(code);
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// The code point at i, and how many units it takes; a lone surrogate is itself.
std::pair<char32_t, qsizetype> CodePointAt(const QString& text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(text[i], text[i + 1]), 2};
    return {text[i].unicode(), 1};
}

std::optional<char32_t> HexValue(QStringView digits)
{
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok || digits.size() == 0 || digits.startsWith(u'+') || digits.startsWith(u'-'))
        return std::nullopt;
    return value;
}

// The text that one escape stands for, read back from its form.
std::optional<QString> Unescape(QStringView escape)
{
    if (escape == u"\\n")
        return QStringLiteral("\n");
    if (escape == u"\\r")
        return QStringLiteral("\r");
    if (escape == u"\\t")
        return QStringLiteral("\t");
    const std::optional<char32_t> value = escape.size() > 2 ? HexValue(escape.sliced(2)) : std::nullopt;
    if (!value)
        return std::nullopt;
    if (escape.size() == 4 && escape.startsWith(u"\\x"))
        return QString(QChar(static_cast<char16_t>(0xDC00 + *value)));
    if (escape.size() == 6 && escape.startsWith(u"\\u"))
        return QString(QChar(static_cast<char16_t>(*value)));
    if (escape.size() == 10 && escape.startsWith(u"\\U") && *value > 0xFFFF && *value <= 0x10FFFF)
        return QString::fromUcs4(&*value, 1);
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString name = DecodeFileName(QByteArrayView(data, static_cast<qsizetype>(size)));
    const QString shown = DisplayFileName(name);
    const QList<DisplayedEscape> escapes = DisplayedEscapes(name);

    // Nothing in what is shown changes how it reads.
    for (qsizetype i = 0; i < shown.size();) {
        const auto [code, units] = CodePointAt(shown, i);
        FUZZ_CHECK(!RawByteOf(shown[i]), "a byte shown as it is at " + std::to_string(i) + " in " + fuzz::Show(shown));
        FUZZ_CHECK(!QChar::isSurrogate(code), "a lone surrogate at " + std::to_string(i) + " in " + fuzz::Show(shown));
        FUZZ_CHECK(!StartsALine(code), "a line break at " + std::to_string(i) + " in " + fuzz::Show(shown));
        FUZZ_CHECK(QChar::category(code) != QChar::Other_Format || IsVariationSelector(code),
                   "a format character at " + std::to_string(i) + " in " + fuzz::Show(shown));
        i += units;
    }

    // Read back at its escapes, the shown text is the name.
    QString readBack;
    qsizetype at = 0;
    for (const DisplayedEscape& escape : escapes) {
        FUZZ_CHECK(escape.start >= at && escape.length > 0 && escape.start + escape.length <= shown.size(),
                   "escapes out of order in " + fuzz::Show(shown));
        readBack += shown.sliced(at, escape.start - at);
        const std::optional<QString> original = Unescape(QStringView(shown).sliced(escape.start, escape.length));
        FUZZ_CHECK(original.has_value(), "no escape at " + std::to_string(escape.start) + " in " + fuzz::Show(shown));
        readBack += *original;
        at = escape.start + escape.length;
    }
    readBack += shown.sliced(at);
    FUZZ_CHECK(readBack == name, fuzz::Show(shown) + " reads back as " + fuzz::Show(readBack) + ", not " +
                                     fuzz::Show(name) + " (" + fuzz::ShowBytes(QByteArrayView(data, size)) + ")");

    FUZZ_CHECK(DisplayFileName(shown) == shown, "shown again: " + fuzz::Show(DisplayFileName(shown)));
    FUZZ_CHECK(IsolatedFileName(name) == QChar(0x2068) + shown + QChar(0x2069), fuzz::Show(IsolatedFileName(name)));

    // The clipboard's form keeps every character that starts no line, in order, and shows the others.
    const QString oneLine = OneLineFileName(name);
    for (qsizetype i = 0; i < oneLine.size();) {
        const auto [code, units] = CodePointAt(oneLine, i);
        FUZZ_CHECK(!RawByteOf(oneLine[i]) && !StartsALine(code),
                   "the clipboard's form breaks a line: " + fuzz::Show(oneLine));
        i += units;
    }
    QString kept;
    for (qsizetype i = 0; i < name.size();) {
        const auto [code, units] = CodePointAt(name, i);
        if (!RawByteOf(name[i]) && !StartsALine(code))
            kept += name.sliced(i, units);
        i += units;
    }
    qsizetype found = 0;
    for (qsizetype i = 0; i < oneLine.size() && found < kept.size(); ++i)
        found += oneLine[i] == kept[found] ? 1 : 0;
    FUZZ_CHECK(found == kept.size(), fuzz::Show(oneLine) + " lost characters of " + fuzz::Show(name));
    FUZZ_CHECK(kept.size() < name.size() || oneLine == name, fuzz::Show(oneLine) + " changed " + fuzz::Show(name));
    return 0;
}
