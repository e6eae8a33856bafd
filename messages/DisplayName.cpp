#include "messages/DisplayName.h"

#include "platform/FileSystemPath.h"

#include <QChar>

#include <optional>

namespace {

enum class Escaped {
    Everything,  // whatever changes how the text reads
    LineBreaks,  // only what could start a line
};

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsVariationSelector(char32_t code)
{
    return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF) ||
           (code >= 0x180B && code <= 0x180D) || code == 0x180F;
}

// Characters that draw nothing (or nothing that tells them apart from a blank) and are no format
// characters to Unicode: the combining grapheme joiner and the Hangul and Khmer fillers.
bool IsInvisibleLetter(char32_t code)
{
    return code == 0x034F || code == 0x115F || code == 0x1160 || code == 0x17B4 || code == 0x17B5 || code == 0x3164 ||
           code == 0xFFA0;
}

bool BreaksALine(char32_t code)
{
    const QChar::Category category = QChar::category(code);
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

bool ChangesHowTextReads(char32_t code)
{
    if (BreaksALine(code) || IsInvisibleLetter(code))
        return true;
    // Format characters: the bidirectional controls and isolates, the zero-width space, joiners and
    // non-joiner, the word joiner and invisible operators, the byte-order mark, the soft hyphen, tags.
    return QChar::category(code) == QChar::Other_Format && !IsVariationSelector(code);
}

void AppendHex(QString& out, char32_t value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += QLatin1Char(kHexDigits[(value >> shift) & 0xF]);
}

void AppendCharacterEscape(QString& out, char32_t code)
{
    switch (code) {
    case u'\n':
        out += u"\\n";
        return;
    case u'\r':
        out += u"\\r";
        return;
    case u'\t':
        out += u"\\t";
        return;
    default:
        break;
    }
    if (code > 0xFFFF) {
        out += u"\\U";
        AppendHex(out, code, 8);
    } else {
        out += u"\\u";
        AppendHex(out, code, 4);
    }
}

// Printable ASCII, which is most of any name: taken as it is without a look at its category.
bool IsPlainAscii(QChar unit)
{
    return unit.unicode() >= 0x20 && unit.unicode() < 0x7F;
}

QString Escape(QStringView name, Escaped escaped, QList<DisplayedEscape>* escapes)
{
    QString shown;
    shown.reserve(name.size());
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size;) {
        qsizetype plain = i;
        while (plain < size && IsPlainAscii(name[plain]))
            ++plain;
        if (plain > i) {
            shown += name.sliced(i, plain - i);
            i = plain;
            continue;
        }
        const qsizetype start = shown.size();
        if (const std::optional<unsigned char> byte = RawByteOf(name[i])) {
            shown += u"\\x";
            AppendHex(shown, *byte, 2);
            ++i;
        } else {
            char32_t code = name[i].unicode();
            qsizetype units = 1;
            if (QChar::isHighSurrogate(code) && i + 1 < size && name[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(name[i], name[i + 1]);
                units = 2;
            }
            // A surrogate without its partner draws as a replacement box at best.
            const bool lone = QChar::isSurrogate(code);
            const bool escape = escaped == Escaped::Everything ? ChangesHowTextReads(code) || lone : BreaksALine(code);
            if (!escape) {
                shown += name.sliced(i, units);
                i += units;
                continue;
            }
            AppendCharacterEscape(shown, code);
            i += units;
        }
        if (escapes)
            escapes->append({start, shown.size() - start});
    }
    return shown;
}

}  // namespace

QString DisplayFileName(QStringView name)
{
    return Escape(name, Escaped::Everything, nullptr);
}

QList<DisplayedEscape> DisplayedEscapes(QStringView name)
{
    QList<DisplayedEscape> escapes;
    static_cast<void>(Escape(name, Escaped::Everything, &escapes));
    return escapes;
}

QString IsolatedFileName(QStringView name)
{
    return IsolatedText(DisplayFileName(name));
}

QString IsolatedText(QStringView shown)
{
    QString isolated;
    isolated.reserve(shown.size() + 2);
    return isolated.append(QChar(kFirstStrongIsolate)).append(shown).append(QChar(kPopDirectionalIsolate));
}

QString OneLineFileName(QStringView name)
{
    return Escape(name, Escaped::LineBreaks, nullptr);
}
