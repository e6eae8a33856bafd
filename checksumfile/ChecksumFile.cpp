#include "checksumfile/ChecksumFile.h"

#include "engine/HexText.h"
#include "engine/ReadMonitor.h"
#include "engine/WorkProgress.h"
#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "platform/WholeFileRead.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <climits>
#include <unistd.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsHex(QByteArrayView digits)
{
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return hex::IsDigit(static_cast<unsigned char>(c)); });
}

bool NeedsEscape(QByteArrayView name)
{
    for (const char c : name) {
        if (c == '\\' || c == '\n' || c == '\r')
            return true;
    }
    return false;
}

// The tools know three escapes, \\, \n and \r; any other character after a backslash, or a
// backslash at the end, makes the whole line invalid rather than guessing what was meant.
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

struct ParsedLine {
    QByteArrayView digits;
    QByteArray name;
    bool binary = false;
    std::optional<DigestKind> digest;  // none: the line's digits fit more than one digest
};

// "<tag> (<name>) = <digits>" from just after the opening parenthesis. The name ends at the last
// closing parenthesis, so that a name may hold parentheses itself.
std::optional<ParsedLine> ParseTagged(QByteArrayView rest, bool escaped, DigestKind digest)
{
    if (rest.isEmpty())
        return std::nullopt;
    qsizetype close = rest.size() - 1;
    while (close > 0 && rest[close] != ')')
        --close;
    if (rest[close] != ')')
        return std::nullopt;
    ParsedLine parsed;
    parsed.digest = digest;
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
    parsed.digits = rest.sliced(i);
    if (static_cast<std::size_t>(parsed.digits.size()) != DigestHexLength(digest) || !IsHex(parsed.digits))
        return std::nullopt;
    return parsed;
}

// A tagged line from its tag on, or nothing when the line starts with no tag: such a line may
// still be an untagged one. A line that starts with a tag but is no tagged line is malformed.
std::optional<std::optional<ParsedLine>> ParseTagPrefix(QByteArrayView line, qsizetype i, bool escaped)
{
    const QByteArrayView rest = line.sliced(i);
    // No digest's tag starts another's, so the order does not matter.
    for (const DigestFacts& digest : kDigestTable) {
        const QByteArrayView tag(digest.tag.data(), static_cast<qsizetype>(digest.tag.size()));
        if (!rest.startsWith(tag))
            continue;
        const qsizetype n = line.size();
        i += tag.size();
        if (!digest.tagLength.empty()) {
            // b2sum reads a length after a dash and takes the character after the tag as its end,
            // whatever it is; of the lengths only the digest's own is read.
            const QByteArrayView ownLength(digest.tagLength.data(), static_cast<qsizetype>(digest.tagLength.size()));
            if (i < n && line[i] == '-') {
                if (!line.sliced(i).startsWith(ownLength))
                    return std::optional<ParsedLine>();
                i += ownLength.size();
            } else if (i < n && line[i] != '(') {
                ++i;
            }
        }
        if (i < n && line[i] == ' ')
            ++i;
        if (i < n && line[i] == '(')
            return ParseTagged(line.sliced(i + 1), escaped, digest.kind);
        return std::optional<ParsedLine>();
    }
    return std::nullopt;
}

// Whether the tool of the named digest takes digits of this length for an untagged line: its
// digest's length, except b2sum, which reads a digest of any even length up to 512 bits (its -l)
// and so decides the file's form on such a line too.
bool ToolReadsDigits(std::optional<DigestKind> namedDigest, qsizetype digits)
{
    if (!namedDigest)
        return !DigestsOfHexLength(static_cast<std::size_t>(digits)).empty();
    if (*namedDigest == DigestKind::Blake2b512)
        return digits >= 2 && digits % 2 == 0 && static_cast<std::size_t>(digits) <= DigestHexLength(*namedDigest);
    return static_cast<std::size_t>(digits) == DigestHexLength(*namedDigest);
}

std::optional<ParsedLine> ParseLine(QByteArrayView line, std::optional<DigestKind> namedDigest, UntaggedForm& form)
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
    if (std::optional<std::optional<ParsedLine>> tagged = ParseTagPrefix(line, i, escaped))
        return std::move(*tagged);

    const qsizetype digitsStart = i;
    while (i < n && !IsBlank(line[i]))
        ++i;
    const QByteArrayView digits = line.sliced(digitsStart, i - digitsStart);
    ParsedLine parsed;
    parsed.digits = digits;
    // The checks up to the choice of form are the tool's own, in its order: a line that the tool
    // reads decides the form for the lines after it as it does there, even where this program then
    // reads the line differently (below), so that the lines after it are split as the tool splits them.
    if (!ToolReadsDigits(namedDigest, digits.size()))
        return std::nullopt;
    // The digits, a separator and at least one character of name; the tools want one more when a
    // second backslash follows the first.
    if (n - digitsStart < digits.size() + 2 + (line[digitsStart] == '\\' ? 1 : 0))
        return std::nullopt;
    if (i == n || !IsHex(digits))
        return std::nullopt;
    ++i;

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
    std::optional<QByteArray> fileName = FileNameOf(line.sliced(i), escaped);
    if (!fileName)
        return std::nullopt;
    parsed.name = std::move(*fileName);

    // Read more narrowly than the tool: of BLAKE2b only the 512-bit digest.
    if (namedDigest) {
        if (static_cast<std::size_t>(digits.size()) != DigestHexLength(*namedDigest))
            return std::nullopt;
        parsed.digest = namedDigest;
        return parsed;
    }
    const std::vector<DigestKind> fitting = DigestsOfHexLength(static_cast<std::size_t>(digits.size()));
    if (fitting.size() == 1)
        parsed.digest = fitting.front();
    return parsed;
}

ChecksumFileMalformedLine MalformedLine(int lineNumber, LineFault fault, QByteArrayView line)
{
    qsizetype kept = std::min(line.size(), kMalformedLineKept);
    // Cut before a character, never inside one.
    if (kept < line.size()) {
        while (kept > 0 && (static_cast<unsigned char>(line[kept]) & 0xC0) == 0x80)
            --kept;
    }
    return {lineNumber, fault, line.first(kept).toByteArray(), kept < line.size()};
}

// The path against the current directory, which is what the program read the file by.
QString AbsolutePath(const QString& path)
{
    if (path.startsWith(u'/'))
        return path;
    // Without a current directory there is nothing to make the path absolute against; it is
    // written as stored.
    const std::optional<QString> base = CurrentDirectoryPath();
    if (!base)
        return path;
    return base->endsWith(u'/') ? *base + path : *base + u'/' + path;
}

}  // namespace

QByteArray FormatMd5SumLine(QStringView checksumText, QStringView path)
{
    const QByteArray name = EncodeFileName(path);
    const bool escape = NeedsEscape(name);
    QByteArray line;
    line.reserve(checksumText.size() + 4 + name.size() * (escape ? 2 : 1));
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

Md5SumExport FormatChecksumFile(const std::vector<PathChecksum>& files)
{
    Md5SumExport result;
    for (const PathChecksum& file : files) {
        if (file.checksumText.isEmpty()) {
            ++result.skipped;
            continue;
        }
        result.content += FormatMd5SumLine(file.checksumText, AbsolutePath(file.path));
        ++result.written;
    }
    return result;
}

std::optional<DigestKind> DigestOfChecksumFileName(const QString& checksumFilePath)
{
    const QByteArray name =
        EncodeFileName(QStringView(checksumFilePath).sliced(checksumFilePath.lastIndexOf(u'/') + 1)).toLower();
    const qsizetype firstDot = name.indexOf('.');
    const QByteArrayView base = firstDot < 0 ? QByteArrayView(name) : QByteArrayView(name).first(firstDot);
    const qsizetype lastDot = name.lastIndexOf('.');
    const QByteArrayView extension = lastDot < 0 ? QByteArrayView() : QByteArrayView(name).sliced(lastDot + 1);
    for (const DigestFacts& digest : kDigestTable) {
        for (const std::string_view known : digest.fileNameWords) {
            if (known.empty())
                continue;
            const QByteArrayView stem(known.data(), static_cast<qsizetype>(known.size()));
            for (const QByteArrayView word : {base, extension}) {
                if (word == stem || (word.startsWith(stem) &&
                                     (word.sliced(stem.size()) == "sum" || word.sliced(stem.size()) == "sums")))
                    return digest.kind;
            }
        }
    }
    return std::nullopt;
}

ChecksumFileParser::ChecksumFileParser(QByteArrayView content, std::optional<DigestKind> namedDigest,
                                       const ReadMonitor* monitor)
    : m_rest(content), m_namedDigest(namedDigest), m_monitor(monitor)
{
    m_byteOrderMark = m_rest.startsWith("\xEF\xBB\xBF");
    if (m_byteOrderMark)
        m_rest = m_rest.sliced(3);
}

ChecksumFileDocument ChecksumFileParser::Next(std::size_t lines)
{
    // A cancel is looked for once per so many lines: often enough to feel immediate, rarely enough
    // to cost nothing beside the parse.
    constexpr int kLinesPerCancelCheck = 4096;
    ChecksumFileDocument document;
    while (!m_rest.isEmpty() && document.entries.size() + document.malformed.size() < lines) {
        ++m_lineNumber;
        if (m_monitor && m_lineNumber % kLinesPerCancelCheck == 0 && m_monitor->IsCancelled())
            throw CFileException(CFileException::cancelled, -1, QString());
        const qsizetype end = m_rest.indexOf('\n');
        QByteArrayView line = end < 0 ? m_rest : m_rest.first(end);
        m_rest = end < 0 ? QByteArrayView() : m_rest.sliced(end + 1);

        if (line.startsWith('#'))
            continue;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;

        // The first line after a byte-order mark is read here, but the tools call it malformed: it
        // decides no form. A line with a NUL is malformed here (the tools read its name up to the NUL),
        // but decides the form as it does there.
        UntaggedForm formOfFirstLine = m_form;
        std::optional<ParsedLine> parsed =
            ParseLine(line, m_namedDigest, m_lineNumber == 1 && m_byteOrderMark ? formOfFirstLine : m_form);
        if (line.contains('\0'))
            parsed.reset();
        if (!parsed) {
            document.malformed.push_back(MalformedLine(m_lineNumber, LineFault::Malformed, line));
            continue;
        }
        if (!parsed->digest) {
            document.malformed.push_back(MalformedLine(m_lineNumber, LineFault::AmbiguousDigest, line));
            continue;
        }
        document.entries.push_back(
            {m_lineNumber, *parsed->digest, parsed->digits.toByteArray(), std::move(parsed->name), parsed->binary});
    }
    return document;
}

ChecksumFileDocument ParseChecksumFile(QByteArrayView content, std::optional<DigestKind> namedDigest,
                                       const ReadMonitor* monitor)
{
    return ChecksumFileParser(content, namedDigest, monitor).Next(std::numeric_limits<std::size_t>::max());
}

std::optional<QByteArray> ReadChecksumFileBytes(const QString& path, WorkProgress& progress)
{
    CFile file(path, CFile::modeRead | CFile::typeBinary);
    const std::uint64_t sizeAtOpen = file.GetStatusAtOpen().m_size;
    if (sizeAtOpen > kChecksumFileSizeLimit)
        return std::nullopt;
    progress.SetCurrentFile(path);
    progress.m_bytesTotal += sizeAtOpen;
    // One byte more than the limit is read, so that a file that grew past it since it was opened is
    // refused too.
    constexpr qsizetype kMost = static_cast<qsizetype>(kChecksumFileSizeLimit) + 1;
    QByteArray bytes = ReadWholeFile(file, kMost, [&](unsigned n) {
        progress.m_reads.Count(n);
        if (progress.m_reads.IsCancelled())
            throw CFileException(CFileException::cancelled, -1, path);
    });
    if (bytes.size() == kMost)
        return std::nullopt;
    file.Close();
    return bytes;
}

ChecksumFileDocument ReadChecksumFile(const QString& path, WorkProgress& progress)
{
    const std::optional<QByteArray> bytes = ReadChecksumFileBytes(path, progress);
    if (!bytes) {
        ChecksumFileDocument document;
        document.tooLarge = true;
        return document;
    }
    return ParseChecksumFile(*bytes, DigestOfChecksumFileName(path), &progress.m_reads);
}
