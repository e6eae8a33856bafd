#include "store/SettingsListing.h"

#include "platform/FileSystemPath.h"

#include <charconv>
#include <cstddef>
#include <string_view>

namespace {

QString ItemSection(std::size_t index)
{
    return QStringLiteral("ITEM") + QString::number(index);
}

// The decimal digits of a number, without leading zeros.
std::string_view DecimalOf(std::size_t number, char (&buffer)[24])
{
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

// IniFile::IsWrittenInQuotes on the bytes of a value: blanks and quotes are ASCII, so the first
// and last bytes tell what the first and last characters are.
bool IsWrittenInQuotes(std::string_view value)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !value.empty()
           && (blank(value.front()) || blank(value.back())
               || (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
}

// The lines of a file that ends every line in CR LF, one after another.
class CrLfLines {
public:
    explicit CrLfLines(std::string_view bytes) : m_bytes(bytes) {}

    [[nodiscard]] bool AtEnd() const { return m_at == m_bytes.size(); }
    [[nodiscard]] std::size_t Offset() const { return m_at; }

    // The next line without its CR LF; nothing when the file ends without one, or a line holds a
    // lone CR or LF.
    [[nodiscard]] std::optional<std::string_view> Next()
    {
        const std::size_t end = m_bytes.find_first_of("\r\n", m_at);
        if (end == std::string_view::npos || m_bytes[end] != '\r' || end + 1 == m_bytes.size()
            || m_bytes[end + 1] != '\n')
            return std::nullopt;
        const std::string_view line = m_bytes.substr(m_at, end - m_at);
        m_at = end + 2;
        return line;
    }

    // Whether the next line is exactly the text.
    [[nodiscard]] bool NextIs(std::string_view text)
    {
        const std::optional<std::string_view> line = Next();
        return line && *line == text;
    }

    // The value of the next line when it is "key=value" with a value that reads as itself.
    [[nodiscard]] std::optional<std::string_view> NextPlainValueOf(std::string_view key)
    {
        const std::optional<std::string_view> line = Next();
        if (!line || !line->starts_with(key) || line->size() == key.size() || (*line)[key.size()] != '=')
            return std::nullopt;
        const std::string_view value = line->substr(key.size() + 1);
        if (IsWrittenInQuotes(value))
            return std::nullopt;
        return value;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// Where the sections from [ITEMfirstKept] on begin in a file as this program writes it (its size
// when it has fewer), or nothing for any other file.
std::optional<std::size_t> StaleSectionsOfOwnListing(std::string_view old, std::size_t firstKept)
{
    if (old.empty())
        return old.size();
    if (old.find('\0') != std::string_view::npos)
        return std::nullopt;
    CrLfLines lines(old);
    if (!lines.NextIs("[SYSTEM]"))
        return std::nullopt;
    const std::optional<std::string_view> count = lines.NextPlainValueOf("ITEMCOUNT");
    if (!count || count->find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::size_t staleFrom = old.size();
    for (std::size_t index = 0; !lines.AtEnd(); ++index) {
        if (index == firstKept)
            staleFrom = lines.Offset();
        char digits[24];
        const std::string_view number = DecimalOf(index, digits);
        const std::optional<std::string_view> header = lines.Next();
        if (!header || header->size() != number.size() + 6 || !header->starts_with("[ITEM")
            || header->substr(5, number.size()) != number || header->back() != ']')
            return std::nullopt;
        if (!lines.NextPlainValueOf("FILEPATH"))
            return std::nullopt;
    }
    return staleFrom;
}

void Append(QByteArray& out, std::string_view text)
{
    out.append(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QByteArray RewriteListing(IniFile document, const std::vector<ChecksumItem>& items)
{
    document.SetValue(listing::kSystemSection, listing::kCountKey, QString::number(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        document.SetValue(ItemSection(i), listing::kPathKey, items[i].GetPath());
    return document.Serialize();
}

std::optional<QByteArray> RewriteOwnListing(QByteArrayView old, const std::vector<ChecksumItem>& items)
{
    const std::optional<std::size_t> staleFrom =
        StaleSectionsOfOwnListing({old.data(), static_cast<std::size_t>(old.size())}, items.size());
    if (!staleFrom)
        return std::nullopt;

    // Room for the worst case first: three bytes per UTF-16 unit of a path.
    qsizetype capacity = 32 + (old.size() - static_cast<qsizetype>(*staleFrom));
    for (const ChecksumItem& item : items)
        capacity += 48 + 3 * item.GetPath().size();
    QByteArray out;
    out.reserve(capacity);
    char digits[24];
    Append(out, "[SYSTEM]\r\nITEMCOUNT=");
    Append(out, DecimalOf(items.size(), digits));
    Append(out, "\r\n");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString path = items[i].GetPath();
        // A line break or a NUL: IniFile refuses the path, and says why.
        if (HoldsLineBreak(path) || path.contains(QChar(u'\0')))
            return std::nullopt;
        Append(out, "[ITEM");
        Append(out, DecimalOf(i, digits));
        Append(out, "]\r\nFILEPATH=");
        const bool quoted = IniFile::IsWrittenInQuotes(path);
        if (quoted)
            out.append('"');
        const qsizetype at = out.size();
        out.resize(at + 3 * path.size());
        out.truncate(EncodeFileNameInto(path, out.data() + at) - out.constData());
        if (quoted)
            out.append('"');
        Append(out, "\r\n");
    }
    // Sections beyond the list (it got shorter) stay as they were, as IniFile keeps them.
    out.append(old.sliced(static_cast<qsizetype>(*staleFrom)));
    return out;
}
