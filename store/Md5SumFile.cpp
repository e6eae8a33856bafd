#include "store/Md5SumFile.h"

#include "platform/CFile.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"

#include <optional>

#include <climits>
#include <unistd.h>

namespace {

constexpr qsizetype kHexDigits = 32;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsMd5Hex(QByteArrayView digits)
{
    if (digits.size() != kHexDigits)
        return false;
    for (const char c : digits) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

bool NeedsEscape(QByteArrayView name)
{
    for (const char c : name) {
        if (c == '\\' || c == '\n' || c == '\r')
            return true;
    }
    return false;
}

// md5sum knows three escapes, \\, \n and \r; any other character after a backslash, or a backslash
// at the end, makes the whole line invalid rather than guessing what was meant.
std::optional<QByteArray> Unescape(QByteArrayView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            bytes += name[i];
            continue;
        }
        if (++i == name.size())
            return std::nullopt;
        switch (name[i]) {
        case '\\':
            bytes += '\\';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return bytes;
}

// The name as a line spells it: unescaped when the line starts with a backslash.
std::optional<QByteArray> FileNameOf(QByteArrayView name, bool escaped)
{
    if (escaped)
        return Unescape(name);
    return name.toByteArray();
}

// Whether the file's untagged lines put a mode character before the name. md5sum lets the first
// untagged line decide and refuses the other form after it, so that a name starting with a blank
// or '*' cannot be read two ways within one file.
enum class UntaggedForm { Undecided, WithMode, Reversed };

struct ParsedLine {
    QByteArrayView digest;
    QByteArray name;
    bool binary = false;
};

// "MD5 (<name>) = <digest>" from just after the opening parenthesis. The name ends at the last
// closing parenthesis, so that a name may hold parentheses itself.
std::optional<ParsedLine> ParseTagged(QByteArrayView rest, bool escaped)
{
    if (rest.isEmpty())
        return std::nullopt;
    qsizetype close = rest.size() - 1;
    while (close > 0 && rest[close] != ')')
        --close;
    if (rest[close] != ')')
        return std::nullopt;
    ParsedLine parsed;
    const QByteArrayView name = rest.first(close);
    std::optional<QByteArray> fileName = FileNameOf(name, escaped);
    if (!fileName)
        return std::nullopt;
    parsed.name = std::move(*fileName);
    qsizetype i = close + 1;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    if (i == rest.size() || rest[i] != '=')
        return std::nullopt;
    ++i;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    parsed.digest = rest.sliced(i);
    if (!IsMd5Hex(parsed.digest))
        return std::nullopt;
    return parsed;
}

std::optional<ParsedLine> ParseLine(QByteArrayView line, UntaggedForm& form)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && IsBlank(line[i]))
        ++i;
    bool escaped = false;
    if (i < n && line[i] == '\\') {
        escaped = true;
        ++i;
    }
    if (line.sliced(i).startsWith("MD5")) {
        i += 3;
        if (i < n && line[i] == ' ')
            ++i;
        if (i < n && line[i] == '(')
            return ParseTagged(line.sliced(i + 1), escaped);
        return std::nullopt;
    }

    // The digest, a separator and at least one character of name; md5sum wants one more when a
    // second backslash follows the first.
    if (n - i < kHexDigits + 2 + (i < n && line[i] == '\\' ? 1 : 0))
        return std::nullopt;
    const qsizetype digestStart = i;
    while (i < n && !IsBlank(line[i]))
        ++i;
    if (i == n)
        return std::nullopt;
    ParsedLine parsed;
    parsed.digest = line.sliced(digestStart, i - digestStart);
    ++i;
    if (!IsMd5Hex(parsed.digest))
        return std::nullopt;

    if (n - i == 1 || (line[i] != ' ' && line[i] != '*')) {
        if (form == UntaggedForm::WithMode)
            return std::nullopt;
        form = UntaggedForm::Reversed;
    } else if (form != UntaggedForm::Reversed) {
        form = UntaggedForm::WithMode;
        parsed.binary = line[i] == '*';
        ++i;
    }
    // Every character up to the line end belongs to the name, blanks included.
    const QByteArrayView name = line.sliced(i);
    std::optional<QByteArray> fileName = FileNameOf(name, escaped);
    if (!fileName)
        return std::nullopt;
    parsed.name = std::move(*fileName);
    return parsed;
}

// The path against the current directory, which is what the program read the file by.
QString AbsolutePath(const QString& path)
{
    if (path.startsWith(u'/'))
        return path;
    char directory[PATH_MAX];
    // Without a current directory there is nothing to make the path absolute against; it is
    // written as stored.
    if (::getcwd(directory, sizeof directory) == nullptr)
        return path;
    const QString base = DecodeFileName(directory);
    return base.endsWith(u'/') ? base + path : base + u'/' + path;
}

}  // namespace

QByteArray FormatMd5SumLine(QStringView checksumText, QStringView path)
{
    const QByteArray name = EncodeFileName(path);
    const bool escape = NeedsEscape(name);
    QByteArray line;
    line.reserve(kHexDigits + 4 + name.size() * (escape ? 2 : 1));
    if (escape)
        line += '\\';
    line += checksumText.toLatin1();
    line += "  ";
    if (!escape) {
        line += name;
    } else {
        for (const char c : name) {
            if (c == '\\')
                line += "\\\\";
            else if (c == '\n')
                line += "\\n";
            else if (c == '\r')
                line += "\\r";
            else
                line += c;
        }
    }
    line += '\n';
    return line;
}

Md5SumExport FormatChecksumFile(const ChecksumList& list)
{
    Md5SumExport result;
    for (int i = 0; i < list.GetCount(); ++i) {
        const ChecksumItem& item = list.GetAt(i);
        const QString checksum = item.GetChecksumText();
        if (checksum.isEmpty()) {
            ++result.skipped;
            continue;
        }
        result.content += FormatMd5SumLine(checksum, AbsolutePath(item.GetPath()));
        ++result.written;
    }
    return result;
}

Md5SumDocument ParseMd5SumFile(QByteArrayView content)
{
    Md5SumDocument document;
    QByteArrayView rest = content;
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    UntaggedForm form = UntaggedForm::Undecided;
    int lineNumber = 0;
    while (!rest.isEmpty()) {
        ++lineNumber;
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);

        if (line.startsWith('#'))
            continue;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;

        std::optional<ParsedLine> parsed;
        if (!line.contains('\0'))
            parsed = ParseLine(line, form);
        if (!parsed) {
            document.malformed.push_back({lineNumber, DecodeFileName(line)});
            continue;
        }
        document.entries.push_back({lineNumber, QString::fromLatin1(parsed->digest), DecodeFileName(parsed->name),
                                    parsed->binary});
    }
    return document;
}

Md5SumDocument ReadMd5SumFile(const QString& path)
{
    CFile file(path, CFile::modeRead | CFile::typeBinary);
    constexpr unsigned kPiece = 1U << 20;
    QByteArray bytes;
    for (;;) {
        const qsizetype filled = bytes.size();
        bytes.resize(filled + kPiece);
        const unsigned n = file.Read(bytes.data() + filled, kPiece);
        bytes.resize(filled + n);
        if (n == 0)
            break;
    }
    return ParseMd5SumFile(bytes);
}
