#include "store/SettingsListing.h"

#include "platform/FileSystemPath.h"
#include "store/LastSeenValue.h"

#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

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
    return !value.empty() && (blank(value.front()) || blank(value.back()) ||
                              (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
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
        // Two memchr passes: find_first_of would call memchr once per byte.
        const char* const begin = m_bytes.data() + m_at;
        const auto left = m_bytes.size() - m_at;
        const auto* const cr = static_cast<const char*>(std::memchr(begin, '\r', left));
        if (cr == nullptr || std::memchr(begin, '\n', static_cast<std::size_t>(cr - begin)) != nullptr ||
            static_cast<std::size_t>(cr - begin) + 1 == left || cr[1] != '\n')
            return std::nullopt;
        const std::string_view line(begin, static_cast<std::size_t>(cr - begin));
        m_at += line.size() + 2;
        return line;
    }

    // Whether the next line begins with the text; nothing is taken.
    [[nodiscard]] bool NextStartsWith(std::string_view text) const { return m_bytes.substr(m_at).starts_with(text); }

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

// Walks a file exactly as this program writes it: gives the count's digits (none in an empty
// file), and calls visit(index, offset, path, lastSeen) for each [ITEMindex] section in order, offset
// where its header begins, path its path's bytes, lastSeen its LASTSEEN value if it has one. False for
// any other file.
template <typename Visit>
bool WalkOwnListing(std::string_view bytes, std::string_view& count, Visit visit)
{
    count = {};
    if (bytes.empty())
        return true;
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    CrLfLines lines(bytes);
    if (!lines.NextIs("[SYSTEM]"))
        return false;
    const std::optional<std::string_view> digits = lines.NextPlainValueOf("ITEMCOUNT");
    if (!digits || digits->find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    count = *digits;
    for (std::size_t index = 0; !lines.AtEnd(); ++index) {
        const std::size_t offset = lines.Offset();
        char buffer[24];
        const std::string_view number = DecimalOf(index, buffer);
        const std::optional<std::string_view> header = lines.Next();
        if (!header || header->size() != number.size() + 6 || !header->starts_with("[ITEM") ||
            header->substr(5, number.size()) != number || header->back() != ']')
            return false;
        const std::optional<std::string_view> value = lines.NextPlainValueOf("FILEPATH");
        if (!value)
            return false;
        std::optional<std::string_view> lastSeen;
        if (lines.NextStartsWith("LASTSEEN=")) {
            lastSeen = lines.NextPlainValueOf("LASTSEEN");
            if (!lastSeen)
                return false;
        }
        visit(index, offset, *value, lastSeen);
    }
    return true;
}

// What a save of a file as this program writes it needs of the old one: where the sections from
// [ITEMfirstKept] on begin (its size when it has fewer), and which sections below that hold a
// LASTSEEN. Nothing for any other file.
struct OwnListingShape {
    std::size_t staleFrom = 0;
    std::vector<bool> holdsLastSeen;
};

std::optional<OwnListingShape> ShapeOfOwnListing(std::string_view old, std::size_t firstKept)
{
    OwnListingShape shape{old.size(), std::vector<bool>(firstKept, false)};
    std::string_view count;
    const bool own = WalkOwnListing(
        old, count,
        [&](std::size_t index, std::size_t offset, std::string_view, const std::optional<std::string_view>& lastSeen) {
            if (index == firstKept)
                shape.staleFrom = offset;
            if (index < firstKept)
                shape.holdsLastSeen[index] = lastSeen.has_value();
        });
    return own ? std::optional(std::move(shape)) : std::nullopt;
}

// The number i for which "ITEM%d" names this section, if there is one. A hand-written number may
// lie far beyond any list's size; only the sections that exist become records.
std::optional<std::uint64_t> ItemIndex(QStringView name)
{
    constexpr qsizetype kPrefix = 4;
    if (name.size() <= kPrefix || !name.startsWith(u"ITEM", Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = name.sliced(kPrefix);
    if (digits.size() > 1 && digits.front() == u'0')
        return std::nullopt;
    const LeadingDecimal number = ReadLeadingDecimal(digits);
    if (number.digits != digits.size() || number.overflowed)
        return std::nullopt;
    return number.value;
}

// The records of the "ITEM%d" sections that the count covers, in ascending order of their number.
std::vector<ChecksumItem> StoredRecords(const IniFile& ini, std::uint64_t count)
{
    struct Found {
        std::uint64_t index;
        QString path;
        QString lastSeen;  // empty when the section has none
    };
    std::vector<Found> found;
    // Both give every distinct section once, in the same order.
    auto paths = ini.SectionsWithValueOf(listing::kPathKey);
    auto lastSeen = ini.SectionsWithValueOf(listing::kLastSeenKey);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto& [name, path] = paths[i];
        const std::optional<std::uint64_t> index = ItemIndex(name);
        if (index && *index < count && path && !path->isEmpty())
            found.push_back({*index, std::move(*path), std::move(lastSeen[i].second).value_or(QString())});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.index < b.index; });
    std::vector<ChecksumItem> items;
    items.reserve(found.size());
    for (Found& entry : found) {
        std::optional<SeenChecksum> seen;
        if (!entry.lastSeen.isEmpty())
            seen = ReadLastSeenValue(entry.lastSeen.toStdString(), EncodeFileName(entry.path));
        items.emplace_back(std::move(entry.path), seen);
    }
    return items;
}

// The LASTSEEN value of what was last seen of the record's file, for the document.
QString LastSeenText(const SeenChecksum& seen, const QString& path)
{
    char value[kLastSeenValueCapacity];
    const char* const end = WriteLastSeenValue(seen, EncodeFileName(path), value);
    return QString::fromLatin1(value, end - value);
}

}  // namespace

std::vector<ChecksumItem> ReadListing(const IniFile& document)
{
    return StoredRecords(document, document.GetUnsigned(listing::kSystemSection, listing::kCountKey, 0));
}

std::optional<std::vector<ChecksumItem>> ReadOwnListing(QByteArrayView bytes)
{
    std::vector<ChecksumItem> items;
    std::string_view digits;
    std::uint64_t count = 0;
    const std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
    const bool own = WalkOwnListing(
        text, digits,
        [&](std::size_t index, std::size_t, std::string_view value, const std::optional<std::string_view>& lastSeen) {
            if (index == 0) {
                count =
                    ReadLeadingDecimal(QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()))).value;
                // Every section takes 20 bytes at least.
                items.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, text.size() / 20)));
            }
            if (index >= count || value.empty())
                return;
            const QByteArrayView path(value.data(), static_cast<qsizetype>(value.size()));
            std::optional<SeenChecksum> seen;
            if (lastSeen)
                seen = ReadLastSeenValue(*lastSeen, path);
            items.emplace_back(DecodeFileName(path), seen);
        });
    if (!own)
        return std::nullopt;
    return items;
}

QByteArray RewriteListing(IniFile document, const std::vector<ChecksumItem>& items)
{
    document.SetValue(listing::kSystemSection, listing::kCountKey, QString::number(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString section = ItemSection(i);
        const QString& path = items[i].GetPath();
        document.SetValue(section, listing::kPathKey, path);
        if (const std::optional<SeenChecksum> seen = items[i].GetLastSeen())
            document.SetValue(section, listing::kLastSeenKey, LastSeenText(*seen, path));
        else if (document.GetValue(section, listing::kLastSeenKey))
            document.SetValue(section, listing::kLastSeenKey, QString());
    }
    return document.Serialize();
}

std::optional<QByteArray> RewriteOwnListing(QByteArray& old, const std::vector<ChecksumItem>& items)
{
    const std::optional<OwnListingShape> shape =
        ShapeOfOwnListing({old.constData(), static_cast<std::size_t>(old.size())}, items.size());
    if (!shape)
        return std::nullopt;
    // Room for the worst case (three bytes per UTF-16 unit of a path, and a LASTSEEN line), taken at
    // once and written through a cursor; pages of it that are never written are never taken from the
    // system.
    constexpr qsizetype kLastSeenLine = 11 + static_cast<qsizetype>(kLastSeenValueCapacity);
    qsizetype capacity = 64 + old.size() - static_cast<qsizetype>(shape->staleFrom);
    for (const ChecksumItem& item : items) {
        // A line break or a NUL: IniFile refuses the path, and says why.
        if (HoldsLineBreak(item.GetPath()) || item.GetPath().contains(QChar(u'\0')))
            return std::nullopt;
        capacity += 48 + kLastSeenLine + 3 * item.GetPath().size();
    }
    // Sections beyond the list (it got shorter) stay as they were, as IniFile keeps them. The rest
    // of the old bytes makes room for the new ones.
    const QByteArray stale = old.sliced(static_cast<qsizetype>(shape->staleFrom));
    old = QByteArray();
    QByteArray out(capacity, Qt::Uninitialized);
    char* cursor = out.data();
    const auto put = [&cursor](std::string_view text) {
        std::memcpy(cursor, text.data(), text.size());
        cursor += text.size();
    };
    char digits[24];
    put("[SYSTEM]\r\nITEMCOUNT=");
    put(DecimalOf(items.size(), digits));
    put("\r\n");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString& path = items[i].GetPath();
        put("[ITEM");
        put(DecimalOf(i, digits));
        put("]\r\nFILEPATH=");
        const bool quoted = IniFile::IsWrittenInQuotes(path);
        if (quoted)
            put("\"");
        char* const pathBegin = cursor;
        cursor = EncodeFileNameInto(path, cursor);
        const QByteArrayView pathBytes(pathBegin, cursor - pathBegin);
        if (quoted)
            put("\"");
        put("\r\n");
        if (const std::optional<SeenChecksum> seen = items[i].GetLastSeen()) {
            put("LASTSEEN=");
            cursor = WriteLastSeenValue(*seen, pathBytes, cursor);
            put("\r\n");
        } else if (shape->holdsLastSeen[i]) {
            put("LASTSEEN=\r\n");
        }
    }
    put({stale.constData(), static_cast<std::size_t>(stale.size())});
    out.truncate(cursor - out.constData());
    return out;
}
