/*
 * Converts file-name bytes to QString text and back without loss. Decoding copies ASCII bytes as
 * they are, turns each well-formed UTF-8 sequence (checked by SequenceLength) into one or two
 * UTF-16 units, and turns any other byte into the unit kEscapeBase plus that byte. Encoding
 * reverses this: escape units give back their byte, surrogate pairs become four-byte UTF-8, and
 * other lone surrogates become U+FFFD. The Into forms write into a buffer the caller sizes for the
 * worst case, while the returning forms allocate that much and truncate to what was written.
 */
#include "platform/FileSystemPath.h"

#include "platform/CFileException.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

// Only bytes 0x80 to 0xFF are ever escaped, because lower bytes are copied as ASCII, so escape
// units lie from kFirstEscape to kLastEscape. A unit from 0xDC00 to 0xDC7F stands for no byte and
// is encoded as U+FFFD.
constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;
constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at data[0] (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when the byte starts none.
qsizetype SequenceLength(const unsigned char* data, qsizetype available)
{
    const unsigned char lead = data[0];
    qsizetype length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, so they fall to the final
    // branch and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // A narrower range for the second byte refuses overlong forms after 0xE0 and surrogates
        // after 0xED. For example, ED A0 80 would decode to U+D800, and its second byte 0xA0 lies
        // above 0x9F.
        if (lead == 0xE0)
            secondMin = 0xA0;
        else if (lead == 0xED)
            secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondMin = 0x90;
        else if (lead == 0xF4)
            secondMax = 0x8F;
    } else {
        return 0;
    }
    // The length is checked before data[1] is read, so a sequence cut off at the end gives 0. The
    // range check on the second byte also confirms that it is a continuation byte.
    if (available < length || data[1] < secondMin || data[1] > secondMax)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!IsContinuation(data[i]))
            return 0;
    }
    return length;
}

char32_t DecodeSequence(const unsigned char* data, qsizetype length)
{
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // kLeadMask is indexed by the length and keeps the lead byte's payload bits. For example, C3
    // A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t code = data[0] & kLeadMask[length];
    for (qsizetype i = 1; i < length; ++i)
        code = (code << 6) | (data[i] & 0x3F);
    return code;
}

char* AppendUtf8(char* out, char32_t code)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

bool IsEscapedByte(char16_t unit)
{
    return unit >= kFirstEscape && unit <= kLastEscape;
}

}  // namespace

QString DecodeFileName(QByteArrayView bytes)
{
    QString name(bytes.size(), Qt::Uninitialized);
    QChar* const begin = name.data();
    name.truncate(DecodeFileNameInto(bytes, begin) - begin);
    return name;
}

QChar* DecodeFileNameInto(QByteArrayView bytes, QChar* out)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        if (data[i] < 0x80) {
            *out++ = QChar(data[i]);
            ++i;
            continue;
        }
        const qsizetype length = SequenceLength(data + i, size - i);
        if (length == 0) {
            *out++ = QChar(static_cast<char16_t>(kEscapeBase + data[i]));
            ++i;
            continue;
        }
        const char32_t code = DecodeSequence(data + i, length);
        // Only four-byte sequences reach this point, and they write two units, so the output never
        // needs more units than there were bytes.
        if (QChar::requiresSurrogates(code)) {
            *out++ = QChar(QChar::highSurrogate(code));
            *out++ = QChar(QChar::lowSurrogate(code));
        } else {
            *out++ = QChar(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

QByteArray EncodeFileName(QStringView name)
{
    QByteArray bytes(3 * name.size(), Qt::Uninitialized);
    char* const begin = bytes.data();
    bytes.truncate(EncodeFileNameInto(name, begin) - begin);
    return bytes;
}

char* EncodeFileNameInto(QStringView name, char* out)
{
    // A surrogate pair is two units and four bytes, so three bytes per unit is always room enough.
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = name[i].unicode();
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (IsEscapedByte(unit)) {
            *out++ = static_cast<char>(unit - kEscapeBase);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && name[i + 1].isLowSurrogate()) {
            out = AppendUtf8(out, QChar::surrogateToUcs4(unit, name[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            out = AppendUtf8(out, kReplacement);
        } else {
            out = AppendUtf8(out, unit);
        }
    }
    return out;
}

bool HoldsRawBytes(QStringView name)
{
    for (const QChar c : name) {
        if (IsEscapedByte(c.unicode()))
            return true;
    }
    return false;
}

std::optional<unsigned char> RawByteOf(QChar unit)
{
    if (!IsEscapedByte(unit.unicode()))
        return std::nullopt;
    return static_cast<unsigned char>(unit.unicode() - kEscapeBase);
}

QByteArray EncodeFileSystemPath(const QString& path)
{
    QByteArray native = EncodeFileName(path);
    // A NUL would end the C string early, so the system would be asked about a different, shorter
    // path.
    if (native.size() >= PATH_MAX || native.contains('\0'))
        throw CFileException(CFileException::badPath, -1, path);
    return native;
}

std::optional<QString> CurrentDirectoryPath()
{
    const std::unique_ptr<char, decltype(&std::free)> directory(::getcwd(nullptr, 0), &std::free);
    if (!directory)
        return std::nullopt;
    return DecodeFileName(directory.get());
}
