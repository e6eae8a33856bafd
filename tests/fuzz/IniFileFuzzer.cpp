// Fuzz target: the in-memory INI document. Parses the input, queries it, changes it, writes it
// and reads what it wrote, checking what IniFile.h promises at every step.
//
// The input is the file's bytes, optionally followed by kChangesMarker and the changes to make:
// records separated by 0x1E, each "section 0x1F key 0x1F value". A field is file-name bytes,
// decoded as the program decodes a file name; after a leading 0x01 it is UTF-16LE units instead,
// which can hold what no decoded name holds (a lone surrogate, a NUL).

#include "FuzzSupport.h"

#include "platform/FileSystemPath.h"
#include "platform/IniFile.h"

#include <QSet>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr QByteArrayView kChangesMarker("\xFF\xFF"
                                        "SET");
constexpr char kRecordSeparator = '\x1E';
constexpr char kFieldSeparator = '\x1F';
constexpr char kUnitsPrefix = '\x01';
constexpr std::size_t kMaxChanges = 16;
constexpr qsizetype kMaxNames = 12;
constexpr std::uint64_t kNoValue = 0xFEEDFACECAFEBEEFULL;

struct Change {
    QString section;
    QString key;
    QString value;
};

QString DecodeField(QByteArrayView bytes)
{
    if (!bytes.startsWith(kUnitsPrefix))
        return DecodeFileName(bytes);
    bytes = bytes.sliced(1);
    QString units(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < units.size(); ++i) {
        units[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return units;
}

std::vector<Change> ParseChanges(QByteArrayView bytes)
{
    std::vector<Change> changes;
    for (const QByteArrayView record : fuzz::SplitAt(bytes, kRecordSeparator)) {
        if (changes.size() == kMaxChanges)
            break;
        const std::vector<QByteArrayView> fields = fuzz::SplitAt(record, kFieldSeparator);
        changes.push_back({DecodeField(fields[0]), fields.size() > 1 ? DecodeField(fields[1]) : QString(),
                           fields.size() > 2 ? DecodeField(fields[2]) : QString()});
    }
    return changes;
}

// The file as IniFile.h describes it, worked out here on its own: UTF-16LE after its byte-order
// mark, UTF-8 otherwise; further marks at the start skipped; lines ending in LF, CR LF or a lone CR.
struct ReferenceLines {
    bool utf16 = false;
    std::vector<QByteArray> lines;  // each in the file's encoding, without its line end
};

ReferenceLines LinesOf(QByteArrayView bytes)
{
    ReferenceLines file;
    file.utf16 = bytes.startsWith("\xFF\xFE");
    const qsizetype unitSize = file.utf16 ? 2 : 1;
    qsizetype position = 0;
    qsizetype end = bytes.size();
    const auto unitAt = [&](qsizetype i) -> char16_t {
        if (!file.utf16)
            return static_cast<unsigned char>(bytes[i]);
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1])
                                                                                << 8);
    };
    if (file.utf16) {
        position = 2;
        end = 2 + (bytes.size() - 2) / 2 * 2;
        while (position < end && unitAt(position) == 0xFEFF)
            position += 2;
    } else {
        while (bytes.sliced(position).startsWith("\xEF\xBB\xBF"))
            position += 3;
    }
    qsizetype begin = position;
    for (qsizetype i = position; i < end; i += unitSize) {
        const char16_t unit = unitAt(i);
        if (unit != u'\r' && unit != u'\n')
            continue;
        file.lines.push_back(bytes.sliced(begin, i - begin).toByteArray());
        if (unit == u'\r' && i + unitSize < end && unitAt(i + unitSize) == u'\n')
            i += unitSize;
        begin = i + unitSize;
    }
    if (begin < end)
        file.lines.push_back(bytes.sliced(begin, end - begin).toByteArray());
    return file;
}

// What Serialize writes for a document that no change touched.
QByteArray Joined(const ReferenceLines& file)
{
    QByteArray bytes = file.utf16 ? QByteArray("\xFF\xFE") : QByteArray();
    for (const QByteArray& line : file.lines) {
        bytes += line;
        bytes += file.utf16 ? QByteArrayView("\r\0\n\0", 4) : QByteArrayView("\r\n");
    }
    // A mark where the first line would otherwise read as the mark of another encoding.
    if (file.utf16 && bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        bytes.insert(2, "\xFF\xFE");
    if (!file.utf16 && (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")))
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

QString TextOf(const QByteArray& line, bool utf16)
{
    if (!utf16)
        return DecodeFileName(line);
    QString text(line.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        text[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(line[2 * i]) |
                                              static_cast<unsigned char>(line[2 * i + 1]) << 8));
    }
    return text;
}

QString TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// Names match without regard to case, one UTF-16 unit at a time.
QString Folded(QStringView name)
{
    QString folded;
    folded.reserve(name.size());
    for (const QChar c : name)
        folded.append(c.toCaseFolded());
    return folded;
}

// The same name in other letters: ASCII letters change case, nothing else changes.
QString SwappedAsciiCase(QStringView name)
{
    QString swapped = name.toString();
    for (QChar& c : swapped) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
        else if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return swapped;
}

std::uint64_t LeadingNumber(QStringView value)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t number = 0;
    for (const QChar c : value) {
        if (c < u'0' || c > u'9')
            break;
        const unsigned digit = c.unicode() - u'0';
        number = number > (kMax - digit) / 10 ? kMax : number * 10 + digit;
    }
    return number;
}

bool HasLineBreak(QStringView text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Text that SetValue's description says a line cannot hold.
bool IsDocumentedUnwritable(const IniFile& ini, const Change& change)
{
    return change.section.isEmpty() || change.key.isEmpty() || HasLineBreak(change.section) ||
           HasLineBreak(change.key) || HasLineBreak(change.value) || change.section.contains(u']') ||
           change.key.contains(u'=') || (!ini.CanHoldRawBytes() && HoldsRawBytes(change.value)) ||
           (ini.CanHoldRawBytes() && (change.section.contains(QChar(u'\0')) || change.key.contains(QChar(u'\0')) ||
                                      change.value.contains(QChar(u'\0'))));
}

// Whether text written into a file of this kind can read back as the same units: a UTF-8 file
// writes a lone surrogate that stands for no byte as U+FFFD, as FileSystemPath.h says.
bool IsKeptExactly(const IniFile& ini, const QString& text)
{
    return !ini.CanHoldRawBytes() || DecodeFileName(EncodeFileName(text)) == text;
}

// What Serialize wrote must read back: the next start of the program reads it.
IniFile ParseWritten(const QByteArray& written)
{
    try {
        return IniFile::Parse(written);
    } catch (const IniFile::UnreadableEncoding& error) {
        fuzz::Fail(__FILE__, __LINE__, "what Serialize wrote reads back",
                   std::string(error.what()) + "; written: " + fuzz::ShowBytes(written));
    }
}

// The distinct sections in file order. QueryAll checks that every key lists the same ones.
QStringList SectionNamesOf(const IniFile& ini)
{
    QStringList names;
    for (const auto& [name, value] : ini.SectionsWithValueOf(QStringLiteral("FILEPATH")))
        names.append(name);
    return names;
}

struct Names {
    QStringList sections;
    QStringList keys;
};

void AddName(QStringList& names, const QString& name)
{
    if (names.size() < 2 * kMaxNames && !names.contains(name))
        names.append(name);
}

Names NamesToQuery(const IniFile& ini, const ReferenceLines& file, const std::vector<Change>& changes)
{
    Names names;
    for (const QString& section : SectionNamesOf(ini).mid(0, kMaxNames))
        AddName(names.sections, section);
    AddName(names.keys, QStringLiteral("ITEMCOUNT"));
    AddName(names.keys, QStringLiteral("FILEPATH"));
    for (const QByteArray& line : file.lines) {
        if (names.keys.size() >= kMaxNames)
            break;
        const QString text = TextOf(line, file.utf16);
        const qsizetype equals = text.indexOf(u'=');
        if (equals > 0)
            AddName(names.keys, TrimBlanks(QStringView(text).first(equals)));
    }
    for (const Change& change : changes) {
        AddName(names.sections, change.section);
        AddName(names.keys, change.key);
    }
    return names;
}

// Asks the document everything it can be asked about these names, checks that the answers agree
// with each other, and gives the values in order of (section, key).
std::vector<std::optional<QString>> QueryAll(const IniFile& ini, const Names& names)
{
    const QStringList sections = SectionNamesOf(ini);
    QSet<QString> distinct;
    for (const QString& section : sections) {
        distinct.insert(Folded(section));
    }
    FUZZ_CHECK(distinct.size() == sections.size(), "section names repeat: " + fuzz::Show(sections));

    for (const QString& key : names.keys) {
        const auto withValues = ini.SectionsWithValueOf(key);
        FUZZ_CHECK(withValues.size() == static_cast<std::size_t>(sections.size()), "key " + fuzz::Show(key));
        for (std::size_t i = 0; i < withValues.size(); ++i) {
            const QString& section = sections[static_cast<qsizetype>(i)];
            FUZZ_CHECK(withValues[i].first == section,
                       fuzz::Show(withValues[i].first) + " in place of " + fuzz::Show(section));
            FUZZ_CHECK(withValues[i].second == ini.GetValue(section, key),
                       "[" + fuzz::Show(section) + "] " + fuzz::Show(key) + ": " + fuzz::Show(withValues[i].second) +
                           " against " + fuzz::Show(ini.GetValue(section, key)));
        }
    }

    std::vector<std::optional<QString>> values;
    for (const QString& section : names.sections) {
        for (const QString& key : names.keys) {
            const std::optional<QString> value = ini.GetValue(section, key);
            const std::string where = "[" + fuzz::Show(section) + "] " + fuzz::Show(key) + " = " + fuzz::Show(value);
            FUZZ_CHECK(ini.GetValue(SwappedAsciiCase(section), SwappedAsciiCase(key)) == value, where);
            FUZZ_CHECK(!value || !HasLineBreak(*value), where);
            FUZZ_CHECK(ini.GetUnsigned(section, key, kNoValue) == (value ? LeadingNumber(*value) : kNoValue), where);
            values.push_back(value);
        }
    }
    return values;
}

// Every line of the file that no change can have touched is written back byte for byte, in its
// order; lines that hold one of the changed keys may have been replaced.
void CheckUntouchedLinesKept(const ReferenceLines& before, const ReferenceLines& after,
                             const QSet<QString>& changedKeys)
{
    std::size_t next = 0;
    for (const QByteArray& line : before.lines) {
        const QString text = TextOf(line, before.utf16);
        const qsizetype equals = text.indexOf(u'=');
        if (equals > 0 && changedKeys.contains(Folded(TrimBlanks(QStringView(text).first(equals)))))
            continue;
        while (next < after.lines.size() && after.lines[next] != line)
            ++next;
        FUZZ_CHECK(next < after.lines.size(), "line lost or moved: " + fuzz::ShowBytes(line));
        ++next;
    }
}

void CheckChanges(IniFile& ini, const std::vector<Change>& changes, const ReferenceLines& file)
{
    struct Applied {
        Change change;
        bool keptExactly;
    };
    std::vector<Applied> applied;
    for (const Change& change : changes) {
        const std::string what = "SetValue(" + fuzz::Show(change.section) + ", " + fuzz::Show(change.key) + ", " +
                                 fuzz::Show(change.value) + ")";
        const QByteArray before = ini.Serialize();
        const std::optional<QString> previous = ini.GetValue(change.section, change.key);
        try {
            ini.SetValue(change.section, change.key, change.value);
        } catch (const std::invalid_argument&) {
            FUZZ_CHECK(ini.Serialize() == before, what + " threw and changed the document");
            continue;
        } catch (const std::exception& error) {
            fuzz::Fail(__FILE__, __LINE__, "SetValue threw something else than std::invalid_argument",
                       what + ": " + error.what());
        }
        FUZZ_CHECK(!IsDocumentedUnwritable(ini, change), what + " did not throw");
        FUZZ_CHECK(ini.GetValue(change.section, change.key) == change.value,
                   what + " reads back " + fuzz::Show(ini.GetValue(change.section, change.key)));
        // A line that already reads as the value stays as its author wrote it.
        FUZZ_CHECK(previous != change.value || ini.Serialize() == before, what + " rewrote an equal value");
        applied.push_back({change, IsKeptExactly(ini, change.section) && IsKeptExactly(ini, change.key) &&
                                       IsKeptExactly(ini, change.value)});
    }

    // The last change of each name counts, whatever the case it was written in.
    QSet<QString> changedKeys;
    QSet<QPair<QString, QString>> checked;
    for (auto it = applied.rbegin(); it != applied.rend(); ++it) {
        const Change& change = it->change;
        changedKeys.insert(Folded(change.key));
        if (!checked.contains({Folded(change.section), Folded(change.key)})) {
            checked.insert({Folded(change.section), Folded(change.key)});
            FUZZ_CHECK(ini.GetValue(change.section, change.key) == change.value,
                       "later changes lost [" + fuzz::Show(change.section) + "] " + fuzz::Show(change.key) + " = " +
                           fuzz::Show(change.value));
        }
    }

    const QByteArray written = ini.Serialize();
    CheckUntouchedLinesKept(file, LinesOf(written), changedKeys);

    const Names names = NamesToQuery(ini, file, changes);
    const auto values = QueryAll(ini, names);
    const IniFile reread = ParseWritten(written);
    FUZZ_CHECK(reread.Serialize() == written, "writing what was read changes it: " + fuzz::ShowBytes(written));
    const bool keptExactly =
        std::all_of(applied.begin(), applied.end(), [](const Applied& a) { return a.keptExactly; });
    if (!keptExactly)
        return;
    FUZZ_CHECK(SectionNamesOf(reread) == SectionNamesOf(ini),
               fuzz::Show(SectionNamesOf(reread)) + " read back as " + fuzz::Show(SectionNamesOf(ini)));
    const auto rereadValues = QueryAll(reread, names);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const qsizetype keys = names.keys.size();
        FUZZ_CHECK(rereadValues[i] == values[i], "[" + fuzz::Show(names.sections[static_cast<qsizetype>(i) / keys]) +
                                                     "] " + fuzz::Show(names.keys[static_cast<qsizetype>(i) % keys]) +
                                                     " = " + fuzz::Show(values[i]) + " reads back as " +
                                                     fuzz::Show(rereadValues[i]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype marker = input.indexOf(kChangesMarker);
    const QByteArray bytes = (marker < 0 ? input : input.first(marker)).toByteArray();
    const std::vector<Change> changes =
        marker < 0 ? std::vector<Change>() : ParseChanges(input.sliced(marker + kChangesMarker.size()));

    const bool unreadable = bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)) ||
                            bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) ||
                            (!bytes.startsWith("\xFF\xFE") && bytes.contains('\0'));
    IniFile ini;
    try {
        ini = IniFile::Parse(bytes);
    } catch (const IniFile::UnreadableEncoding&) {
        FUZZ_CHECK(unreadable, "refused " + fuzz::ShowBytes(bytes));
        return 0;
    }
    FUZZ_CHECK(!unreadable, "read UTF-16 big-endian, UTF-32 or NUL bytes: " + fuzz::ShowBytes(bytes));

    const ReferenceLines file = LinesOf(bytes);
    FUZZ_CHECK(ini.CanHoldRawBytes() == !file.utf16, "CanHoldRawBytes");
    const QByteArray written = ini.Serialize();
    FUZZ_CHECK(written == Joined(file), "untouched lines not written back as read: " + fuzz::ShowBytes(written) +
                                            " against " + fuzz::ShowBytes(Joined(file)));

    const Names names = NamesToQuery(ini, file, changes);
    const auto values = QueryAll(ini, names);
    const IniFile reread = ParseWritten(written);
    FUZZ_CHECK(SectionNamesOf(reread) == SectionNamesOf(ini), "section names change when written and read");
    FUZZ_CHECK(QueryAll(reread, names) == values, "values change when written and read");

    CheckChanges(ini, changes, file);
    return 0;
}
