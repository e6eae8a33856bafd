#include "platform/IniFile.h"

#include "platform/FileSystemPath.h"

#include <QtEndian>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

constexpr char16_t kQuote = u'"';

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool IsEnclosedInQuotes(QStringView text)
{
    return text.size() >= 2 && text.front() == kQuote && text.back() == kQuote;
}

bool HasNul(QStringView text)
{
    return text.contains(QChar(u'\0'));
}

QStringView ReadValue(QStringView written)
{
    const QStringView value = TrimBlanks(written);
    return IsEnclosedInQuotes(value) ? value.sliced(1, value.size() - 2) : value;
}

// The form that ReadValue turns back into value.
QString WriteValue(QStringView value)
{
    if (IniFile::IsWrittenInQuotes(value))
        return kQuote + value.toString() + kQuote;
    return value.toString();
}

// A name that a line can hold and that reads back as itself.
bool IsWritableName(QStringView name)
{
    return !name.isEmpty() && !HoldsLineBreak(name) && TrimBlanks(name).size() == name.size();
}

// Names are compared and hashed one UTF-16 unit at a time after case folding, so that equal names
// always have equal hashes.
char16_t Fold(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + (u'a' - u'A')) : u;
    return c.toCaseFolded().unicode();
}

bool SameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    }
    return true;
}

quint64 NameHash(QStringView name)
{
    // FNV-1a, 64 bits.
    quint64 hash = 14695981039346656037ULL;
    for (const QChar c : name) {
        hash ^= Fold(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Calls lineFound(begin, end) for every line; a line ends at LF, CR LF or a lone CR, and a last
// line without an end counts too.
template <typename Char, typename Callback>
void ForEachLine(const Char* data, qsizetype size, Callback lineFound)
{
    qsizetype begin = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        lineFound(begin, i);
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    if (begin < size)
        lineFound(begin, size);
}

}  // namespace

bool HoldsLineBreak(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

LeadingDecimal ReadLeadingDecimal(QStringView text)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    LeadingDecimal number;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        const std::uint64_t digit = c.unicode() - u'0';
        ++number.digits;
        if (number.overflowed || number.value > (kMax - digit) / 10) {
            number.overflowed = true;
            number.value = kMax;
        } else {
            number.value = number.value * 10 + digit;
        }
    }
    return number;
}

IniFile IniFile::Parse(const QByteArray& bytes)
{
    // Read as anything else, UTF-16 big-endian or UTF-32 text would come out as a document without
    // a single section: a list that silently reads as empty and is then written over.
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) || bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)) ||
        bytes.startsWith("\xFE\xFF"))
        throw UnreadableEncoding("INI file in UTF-32 or UTF-16 big-endian");

    IniFile ini;
    if (bytes.startsWith("\xFF\xFE")) {
        ini.m_encoding = Encoding::Utf16LE;
        // A trailing odd byte cannot be a character and is not kept.
        const qsizetype units = (bytes.size() - 2) / 2;
        ini.m_text.resize(units);
        qFromLittleEndian<char16_t>(bytes.constData() + 2, units, ini.m_text.data());
        // Marks repeated by an editor that added its own are not part of the first line.
        qsizetype start = 0;
        while (start < units && ini.m_text[start] == QChar(0xFEFF))
            ++start;
        ForEachLine(ini.m_text.constData() + start, units - start, [&](qsizetype begin, qsizetype end) {
            ini.AddParsedLine(ini.MakeLine(start + begin, end - begin, -1, 0));
        });
        return ini;
    }

    // UTF-8 text holds no NUL; a file that does is in an encoding this reader does not know
    // (UTF-16 without its mark, say).
    if (bytes.contains('\0'))
        throw UnreadableEncoding("INI file holds NUL bytes");

    ini.m_source = bytes;
    qsizetype start = 0;
    while (QByteArrayView(bytes).sliced(start).startsWith("\xEF\xBB\xBF"))
        start += 3;
    // Decoded one line at a time (CR and LF never occur inside a multi-byte sequence). Bytes that
    // are not UTF-8 stay what they are, so a path with such a name reads back exactly; a UTF-8 file
    // never needs more UTF-16 units than it has bytes.
    ini.m_text.resize(bytes.size());
    QChar* const text = ini.m_text.data();
    QChar* out = text;
    ForEachLine(bytes.constData() + start, bytes.size() - start, [&](qsizetype begin, qsizetype end) {
        QChar* const lineText = out;
        out = DecodeFileNameInto(QByteArrayView(bytes.constData() + start + begin, end - begin), out);
        ini.AddParsedLine(ini.MakeLine(lineText - text, out - lineText, start + begin, end - begin));
    });
    ini.m_text.truncate(out - text);
    return ini;
}

template <typename Visitor>
void IniFile::ForEachLineInOrder(Visitor visit) const
{
    const std::size_t preambleEnd =
        m_sections.empty() ? m_lines.size() : static_cast<std::size_t>(m_sections[0].header);
    for (std::size_t i = 0; i < preambleEnd; ++i)
        visit(m_lines[i]);
    for (const Section& section : m_sections) {
        for (qsizetype i = section.header; i <= section.insertAfter; ++i)
            visit(m_lines[static_cast<std::size_t>(i)]);
        for (const Line& line : section.added)
            visit(line);
        for (qsizetype i = section.insertAfter + 1; i <= section.last; ++i)
            visit(m_lines[static_cast<std::size_t>(i)]);
    }
}

QByteArray IniFile::Serialize() const
{
    if (m_encoding == Encoding::Utf16LE) {
        qsizetype units = 0;
        ForEachLineInOrder([&](const Line& line) { units += line.textLength + 2; });
        QByteArray bytes(2 + 2 * units, Qt::Uninitialized);
        bytes[0] = '\xFF';
        bytes[1] = '\xFE';
        char* out = bytes.data() + 2;
        ForEachLineInOrder([&](const Line& line) {
            qToLittleEndian<char16_t>(m_text.constData() + line.textBegin, line.textLength, out);
            out += 2 * line.textLength;
            qToLittleEndian<char16_t>(u"\r\n", 2, out);
            out += 4;
        });
        // A first line that begins with U+0000 would make the file read as UTF-32; a second mark,
        // which Parse skips, keeps it UTF-16.
        if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
            bytes.insert(2, "\xFF\xFE");
        return bytes;
    }

    // Room for the worst case first (three bytes per UTF-16 unit of a written line), so the
    // output grows by no reallocation.
    qsizetype capacity = 0;
    ForEachLineInOrder(
        [&](const Line& line) { capacity += (line.sourceBegin >= 0 ? line.sourceLength : 3 * line.textLength) + 2; });
    QByteArray bytes(capacity, Qt::Uninitialized);
    char* const begin = bytes.data();
    char* out = begin;
    ForEachLineInOrder([&](const Line& line) {
        if (line.sourceBegin >= 0) {
            std::memcpy(out, m_source.constData() + line.sourceBegin, static_cast<std::size_t>(line.sourceLength));
            out += line.sourceLength;
        } else {
            out = EncodeFileNameInto(TextOf(line), out);
        }
        *out++ = '\r';
        *out++ = '\n';
    });
    bytes.truncate(out - begin);
    // A first line that begins with the bytes of a UTF-16 mark would make the file read as UTF-16;
    // the UTF-8 mark, which Parse skips, keeps it UTF-8.
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE"))
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

std::vector<std::pair<QString, std::optional<QString>>> IniFile::SectionsWithValueOf(const QString& key) const
{
    std::vector<std::pair<QString, std::optional<QString>>> sections;
    sections.reserve(static_cast<std::size_t>(m_sectionsByHash.size()));
    for (const Section& section : m_sections) {
        if (!section.isFirstOfName)
            continue;
        std::optional<QString> value;
        if (const Line* line = FindEntry(section, key))
            value = ReadValue(TextOf(*line).sliced(line->valueBegin)).toString();
        sections.emplace_back(NameOf(section).toString(), std::move(value));
    }
    return sections;
}

std::optional<QString> IniFile::GetValue(const QString& section, const QString& key) const
{
    const qsizetype found = FindSection(section);
    if (found < 0)
        return std::nullopt;
    const Line* line = FindEntry(m_sections[static_cast<std::size_t>(found)], key);
    if (line == nullptr)
        return std::nullopt;
    return ReadValue(TextOf(*line).sliced(line->valueBegin)).toString();
}

std::uint64_t IniFile::GetUnsigned(const QString& section, const QString& key, std::uint64_t defaultValue) const
{
    const std::optional<QString> value = GetValue(section, key);
    if (!value)
        return defaultValue;
    return ReadLeadingDecimal(*value).value;
}

bool IniFile::IsWrittenInQuotes(QStringView value)
{
    return !value.isEmpty() && (IsBlank(value.front()) || IsBlank(value.back()) || IsEnclosedInQuotes(value));
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    if (!IsWritableName(section) || section.contains(u']'))
        throw std::invalid_argument("INI section name cannot be written: " + section.toStdString());
    if (!IsWritableName(key) || key.contains(u'=') || key.front() == u'[' || key.front() == u';' || key.front() == u'#')
        throw std::invalid_argument("INI key cannot be written: " + key.toStdString());
    if (HoldsLineBreak(value))
        throw std::invalid_argument("INI value cannot hold a line break");
    if (!CanHoldRawBytes() && HoldsRawBytes(value))
        throw std::invalid_argument("a UTF-16 INI file cannot hold bytes that are not UTF-8");
    // Parse refuses a UTF-8 file with a NUL byte, so one written here would lose the whole file.
    if (m_encoding == Encoding::Utf8 && (HasNul(section) || HasNul(key) || HasNul(value)))
        throw std::invalid_argument("a UTF-8 INI file cannot hold a NUL");

    const qsizetype found = FindSection(section);
    if (found < 0) {
        Section added;
        added.header = static_cast<qsizetype>(m_lines.size());
        m_lines.push_back(AppendLine(u'[' + section + u']'));
        added.nameBegin = m_lines.back().textBegin + 1;
        added.nameLength = section.size();
        m_lines.push_back(AppendLine(key + u'=' + WriteValue(value)));
        added.last = added.insertAfter = added.header + 1;
        m_sections.push_back(std::move(added));
        IndexSection(static_cast<qsizetype>(m_sections.size()) - 1);
        return;
    }

    Section& target = m_sections[static_cast<std::size_t>(found)];
    if (Line* existing = FindEntry(target, key)) {
        // A line that already reads as the value stays as its author wrote it.
        if (ReadValue(TextOf(*existing).sliced(existing->valueBegin)) == value)
            return;
        // Built before AppendLine, which may move the text that the key is read from.
        const QString text =
            TextOf(*existing).sliced(existing->keyBegin, existing->keyLength).toString() + u'=' + WriteValue(value);
        *existing = AppendLine(text);
        return;
    }

    const Line line = AppendLine(key + u'=' + WriteValue(value));
    const bool endsTheDocument = target.added.empty() && target.insertAfter == target.last &&
                                 target.last + 1 == static_cast<qsizetype>(m_lines.size());
    if (endsTheDocument) {
        m_lines.push_back(line);
        target.last = target.insertAfter = target.last + 1;
    } else {
        target.added.push_back(line);
    }
}

QStringView IniFile::TextOf(const Line& line) const
{
    return QStringView(m_text).sliced(line.textBegin, line.textLength);
}

QStringView IniFile::NameOf(const Section& section) const
{
    return QStringView(m_text).sliced(section.nameBegin, section.nameLength);
}

IniFile::Line IniFile::MakeLine(qsizetype textBegin, qsizetype textLength, qsizetype sourceBegin,
                                qsizetype sourceLength) const
{
    Line line{textBegin, textLength, sourceBegin, sourceLength};
    const QStringView text = TextOf(line);
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return line;
    qsizetype begin = 0;
    while (begin < equals && IsBlank(text[begin]))
        ++begin;
    qsizetype end = equals;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    // Comment lines and section headers carry no key, whatever they contain.
    if (end == begin || text[begin] == u';' || text[begin] == u'#' || text[begin] == u'[')
        return line;
    line.keyBegin = begin;
    line.keyLength = end - begin;
    line.valueBegin = equals + 1;
    return line;
}

IniFile::Line IniFile::AppendLine(QStringView text)
{
    const qsizetype begin = m_text.size();
    m_text.append(text);
    return MakeLine(begin, text.size(), -1, 0);
}

void IniFile::AddParsedLine(const Line& line)
{
    const qsizetype index = static_cast<qsizetype>(m_lines.size());
    m_lines.push_back(line);
    const QStringView text = TextOf(line);
    const QStringView trimmed = TrimBlanks(text);
    if (!trimmed.startsWith(u'[')) {
        if (!m_sections.empty()) {
            Section& section = m_sections.back();
            section.last = index;
            if (line.IsEntry())
                section.insertAfter = index;
        }
        return;
    }

    QStringView name = trimmed.sliced(1);
    const qsizetype close = name.indexOf(u']');
    if (close >= 0)
        name = name.first(close);
    name = TrimBlanks(name);

    Section section;
    section.nameBegin = line.textBegin + (name.data() - text.data());
    section.nameLength = name.size();
    section.header = section.last = section.insertAfter = index;
    section.isFirstOfName = FindSection(name) < 0;
    m_sections.push_back(std::move(section));
    if (m_sections.back().isFirstOfName)
        IndexSection(static_cast<qsizetype>(m_sections.size()) - 1);
}

void IniFile::IndexSection(qsizetype index)
{
    Section& section = m_sections[static_cast<std::size_t>(index)];
    const quint64 hash = NameHash(NameOf(section));
    const auto found = m_sectionsByHash.find(hash);
    if (found == m_sectionsByHash.end()) {
        m_sectionsByHash.insert(hash, index);
    } else {
        // Names in a chain are distinct, so their order does not matter.
        section.nextWithSameHash = *found;
        *found = index;
    }
}

qsizetype IniFile::FindSection(QStringView name) const
{
    for (qsizetype index = m_sectionsByHash.value(NameHash(name), -1); index >= 0;) {
        const Section& section = m_sections[static_cast<std::size_t>(index)];
        if (SameName(NameOf(section), name))
            return index;
        index = section.nextWithSameHash;
    }
    return -1;
}

const IniFile::Line* IniFile::FindEntry(const Section& section, QStringView key) const
{
    const auto matches = [&](const Line& line) {
        return line.IsEntry() && SameName(TextOf(line).sliced(line.keyBegin, line.keyLength), key);
    };
    for (qsizetype i = section.header + 1; i <= section.last; ++i) {
        if (matches(m_lines[static_cast<std::size_t>(i)]))
            return &m_lines[static_cast<std::size_t>(i)];
    }
    for (const Line& line : section.added) {
        if (matches(line))
            return &line;
    }
    return nullptr;
}

IniFile::Line* IniFile::FindEntry(Section& section, QStringView key)
{
    return const_cast<Line*>(std::as_const(*this).FindEntry(std::as_const(section), key));
}
