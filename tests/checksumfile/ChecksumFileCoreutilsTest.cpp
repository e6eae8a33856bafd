// GNU coreutils' md5sum is the judge here: what Quillet writes, `md5sum -c` must accept line for
// line, and on any checksum file Quillet's verdicts must be those of `md5sum -c`, line for line;
// sha1sum, sha256sum, sha512sum and b2sum judge the checksum files of their digests alike.
#include "checksumfile/ChecksumFile.h"
#include "checksumfile/ChecksumFileVerification.h"

#include "platform/FileSystemPath.h"
#include "platform/WholeFileWrite.h"
#include "store/ChecksumList.h"
#include "tests/checksumfile/ChecksumFileTestSupport.h"
#include "tests/store/ListSteps.h"
#include "tests/support/CurrentDirectory.h"
#include "tests/support/Md5sumTool.h"
#include "tests/support/ScratchDir.h"

#include "tests/support/NamedRows.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using md5sumtool::CheckWithMd5sum;
using md5sumtool::Shell;
using md5sumtool::WriteRawNamedFile;

const QByteArray kHexOfAbc = "900150983cd24fb0d6963f7d28e17f72";
const QByteArray kHexOfA = "0cc175b9c0f1b6a831c399e269772661";

// Names that stress the format: blanks, the mode character, escapes, parentheses, Japanese and
// bytes that are not UTF-8.
struct NameCase {
    const char* label;
    QByteArray bytes;
    bool listable;  // the list takes no name with a line break
};

const NameCase kNames[] = {
    {"plain", "plain.txt", true},
    {"blanks", " two  blanks ", true},
    {"tab", "a\tb", true},
    {"star", "*star", true},
    {"tagLike", "MD5 (x) = y", true},
    {"parentheses", "f(1).txt", true},
    {"hash", "#hash", true},
    {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt", true},
    {"shiftJis", "sjis-\x93\xFA\x96\x7B.txt", true},
    {"latin1", "caf\xE9", true},
    {"backslash", "back\\slash", true},
    {"backslashAndRawByte", "\xFF\\", true},
    {"lineFeed", "line\nfeed", false},
    {"carriageReturn", "cr\rret", false},
    {"allEscapes", "a\\b\nc\rd", false},
};

class ChecksumFileCoreutilsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    [[nodiscard]] QByteArray Root() const { return QFile::encodeName(m_dir.path()); }

    ScratchDir m_dir;
};

TEST_F(ChecksumFileCoreutilsTest, shouldWriteEveryLineByteForByteAsMd5sumWritesIt)
{
    int index = 0;
    for (const NameCase& name : kNames) {
        const QByteArray folder = "d" + QByteArray::number(index++);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QString::fromLatin1(folder)));
        WriteRawNamedFile(Root() + '/' + folder + '/' + name.bytes, QByteArray("content of ") + name.label);

        const md5sumtool::Run md5sum =
            Shell(m_dir.path(), QStringLiteral("md5sum -- %1/*").arg(QString::fromLatin1(folder)));
        ASSERT_EQ(md5sum.exitCode, 0) << name.label << md5sum.err.toStdString();

        const QString relative = DecodeFileName(folder + '/' + name.bytes);
        EXPECT_EQ(FormatMd5SumLine(Md5OfFile(m_dir.filePath(relative)), relative).toStdString(),
                  md5sum.out.toStdString())
            << name.label;
    }
}

TEST_F(ChecksumFileCoreutilsTest, shouldHaveMd5sumAcceptEveryLineOfTheListsChecksumFile)
{
    // A record that was unreadable at start-up has its path alone, and no checksum to write.
    WriteFile(m_dir.filePath(QStringLiteral("Quillet.ini")),
              "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/nowhere/unreadable.txt\r\n");
    ChecksumList list(m_dir.filePath(QStringLiteral("Quillet.ini")));
    list.LoadSettings();

    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("files")));
    QStringList listed;
    for (const NameCase& name : kNames) {
        if (!name.listable)
            continue;
        WriteRawNamedFile(Root() + "/files/" + name.bytes, QByteArray("content of ") + name.label);
        listed << DecodeFileName(Root() + "/files/" + name.bytes);
        AddFiles(list, {listed.back()});
    }
    {
        // A relative path, as a hand-edited settings file may hold, is read against the current folder.
        const CurrentDirectory current(m_dir.filePath(QStringLiteral("files")));
        AddFiles(list, {QStringLiteral("plain.txt")});
        listed << m_dir.filePath(QStringLiteral("files/plain.txt"));

        std::vector<PathChecksum> files;
        for (int i = 0; i < list.GetCount(); ++i)
            files.push_back({list.GetAt(i).GetPath(), list.GetAt(i).GetChecksumText()});
        const Md5SumExport exported = FormatChecksumFile(files);
        EXPECT_EQ(exported.written, listed.size());
        EXPECT_EQ(exported.skipped, 1);
        WriteWholeFile(m_dir.filePath(QStringLiteral("Quillet.md5")), exported.content);
    }

    // From another folder: every path in the file is absolute.
    const md5sumtool::Check check = CheckWithMd5sum(QStringLiteral("/"), m_dir.filePath(QStringLiteral("Quillet.md5")));
    EXPECT_EQ(check.run.exitCode, 0) << check.run.err.toStdString();
    EXPECT_TRUE(check.run.err.isEmpty()) << check.run.err.toStdString();
    ASSERT_EQ(check.lines.size(), static_cast<std::size_t>(listed.size()));
    for (qsizetype i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(check.lines[i].verdict.toStdString(), "OK") << i;
        EXPECT_TRUE(check.lines[i].Matches(EncodeFileName(listed[i]))) << i;
    }
}

TEST_F(ChecksumFileCoreutilsTest, shouldHaveMd5sumAcceptLinesForNamesWithLineBreaks)
{
    QByteArray content;
    for (const NameCase& name : kNames) {
        WriteRawNamedFile(Root() + '/' + name.bytes, name.label);
        const QString path = DecodeFileName(Root() + '/' + name.bytes);
        content += FormatMd5SumLine(Md5OfFile(path), path);
    }
    WriteWholeFile(m_dir.filePath(QStringLiteral("all.md5")), content);

    const md5sumtool::Check check = CheckWithMd5sum(QStringLiteral("/"), m_dir.filePath(QStringLiteral("all.md5")));
    EXPECT_EQ(check.run.exitCode, 0) << check.run.err.toStdString();
    ASSERT_EQ(check.lines.size(), std::size(kNames));
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        EXPECT_EQ(check.lines[i].verdict.toStdString(), "OK") << kNames[i].label;
        EXPECT_TRUE(check.lines[i].Matches(Root() + '/' + kNames[i].bytes)) << kNames[i].label;
    }
}

struct Counts {
    int ok = 0;
    int failed = 0;
    int openOrRead = 0;
    int malformed = 0;
};

const char* Md5sumWordFor(ChecksumVerdict verdict)
{
    switch (verdict) {
    case ChecksumVerdict::Match:
        return "OK";
    case ChecksumVerdict::Mismatch:
        return "FAILED";
    case ChecksumVerdict::Missing:
    case ChecksumVerdict::Unreadable:
        break;
    }
    return "FAILED open or read";
}

// Quillet checks quilletFile, the tool (md5sum, sha256sum, ...) checks judgedFile (the same lines,
// unless the case says otherwise) from the folder of the two; both must give the same verdict for
// the same name, line for line, and count the same malformed lines. The counts are what the case is
// built to hold. Lines that name readDifferently are the ones that Quillet reads otherwise than the
// tool, as it says it does (the one after a byte-order mark, one with a NUL, an untagged BLAKE2b
// line of another length): they are left out of the comparison on either side, and every line
// after them must still be split alike.
void ExpectSameVerdictsAsTheTool(const QString& tool, const QString& quilletFile, const QString& judgedFile,
                                 const Counts& expected, const std::string& label,
                                 const QByteArray& readDifferently = {})
{
    const QString folder = ChecksumFileBaseDirectory(quilletFile);
    md5sumtool::Check check = md5sumtool::CheckWithTool(tool, folder, judgedFile);

    ChecksumFileDocument document = ReadChecksumFile(quilletFile);
    int leftOut = 0;
    if (!readDifferently.isEmpty()) {
        leftOut += static_cast<int>(std::erase_if(
            check.lines, [&](const md5sumtool::CheckLine& line) { return line.Matches(readDifferently); }));
        leftOut -= static_cast<int>(std::erase_if(
            document.entries, [&](const ChecksumFileEntry& entry) { return entry.name == readDifferently; }));
    }
    std::vector<ChecksumFileResult> results;
    {
        // Quillet resolves against the checksum file's folder, wherever it runs from.
        const CurrentDirectory elsewhere(QStringLiteral("/"));
        for (const ChecksumFileEntry& entry : document.entries)
            results.push_back(VerifyChecksumEntry(entry, folder));
    }

    ASSERT_EQ(document.entries.size(), check.lines.size()) << label << "\n" << check.run.out.toStdString();
    Counts actual;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const std::string word = Md5sumWordFor(results[i].verdict);
        EXPECT_EQ(word, check.lines[i].verdict.toStdString())
            << label << ", entry " << i << " on line " << document.entries[i].lineNumber;
        EXPECT_TRUE(check.lines[i].Matches(document.entries[i].name))
            << label << ", entry " << i << ": " << check.lines[i].printed.toStdString();
        actual.ok += word == "OK";
        actual.failed += word == "FAILED";
        actual.openOrRead += word == "FAILED open or read";
    }
    const int malformed = static_cast<int>(document.malformed.size());
    if (check.noProperlyFormattedLine) {
        EXPECT_TRUE(document.entries.empty()) << label;
    } else {
        // A line read differently is malformed on one side and a file to check on the other.
        EXPECT_EQ(malformed, check.improperlyFormatted + leftOut) << label;
    }

    EXPECT_EQ(actual.ok, expected.ok) << label;
    EXPECT_EQ(actual.failed, expected.failed) << label;
    EXPECT_EQ(actual.openOrRead, expected.openOrRead) << label;
    EXPECT_EQ(malformed, expected.malformed) << label;
}

struct WrittenByTool {
    const char* name;
    const char* tool;      // md5sum, sha256sum, ...
    const char* fileName;  // of the checksum file, which gives the digest of its untagged lines
    const char* options;   // for the tool writing the file
    bool crlf;             // line ends turned into CR LF
    bool byteOrderMark;    // Quillet's copy starts with one; md5sum judges the copy without
};

class ToolWritesQuilletChecks : public ChecksumFileCoreutilsTest, public testing::WithParamInterface<WrittenByTool> {};

TEST_P(ToolWritesQuilletChecks, shouldGiveTheToolsVerdictsLineForLine)
{
    const WrittenByTool& c = GetParam();
    const QByteArray data = Root() + "/data";
    ASSERT_TRUE(QDir().mkdir(m_dir.filePath(QStringLiteral("data"))));
    for (const NameCase& name : kNames)
        WriteRawNamedFile(data + '/' + name.bytes, name.label);
    for (const char* extra : {"to-change", "to-remove", "to-become-a-folder", "to-forbid"})
        WriteRawNamedFile(data + '/' + extra, extra);

    const md5sumtool::Run written =
        Shell(m_dir.filePath(QStringLiteral("data")),
              QStringLiteral("%1 %2 -- * > ../sums && mv ../sums '%3'")
                  .arg(QString::fromLatin1(c.tool), QString::fromLatin1(c.options), QString::fromLatin1(c.fileName)));
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    const QString judged = m_dir.filePath(QStringLiteral("data/") + QString::fromLatin1(c.fileName));
    QByteArray content = ReadFile(judged);
    if (c.crlf)
        content.replace("\n", "\r\n");
    WriteFile(judged, content);
    QString quillet = judged;
    if (c.byteOrderMark) {
        quillet = m_dir.filePath(QStringLiteral("data/with-mark-") + QString::fromLatin1(c.fileName));
        WriteFile(quillet, "\xEF\xBB\xBF" + content);
    }

    WriteFile(m_dir.filePath(QStringLiteral("data/to-change")), "changed");
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("data/to-remove"))));
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("data/to-become-a-folder"))));
    ASSERT_TRUE(QDir().mkdir(m_dir.filePath(QStringLiteral("data/to-become-a-folder"))));
    // Only a user other than the superuser is kept out by the file's rights.
    const bool forbidden = ::geteuid() != 0;
    if (forbidden) {
        ASSERT_TRUE(QFile::setPermissions(m_dir.filePath(QStringLiteral("data/to-forbid")), QFileDevice::WriteOwner));
    }

    const int all = static_cast<int>(std::size(kNames)) + 4;
    const Counts expected{all - 3 - (forbidden ? 1 : 0), 1, 2 + (forbidden ? 1 : 0), 0};
    ExpectSameVerdictsAsTheTool(QString::fromLatin1(c.tool), quillet, judged, expected, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ToolWritesQuilletChecks,
    testing::Values(WrittenByTool{"text", "md5sum", "sums.md5", "", false, false},
                    WrittenByTool{"binary", "md5sum", "sums.md5", "-b", false, false},
                    WrittenByTool{"tagged", "md5sum", "sums.md5", "--tag", false, false},
                    WrittenByTool{"crlf", "md5sum", "sums.md5", "", true, false},
                    WrittenByTool{"taggedCrlf", "md5sum", "sums.md5", "--tag", true, false},
                    WrittenByTool{"byteOrderMark", "md5sum", "sums.md5", "", false, true},
                    WrittenByTool{"md5sumsByName", "md5sum", "MD5SUMS", "", false, false},
                    WrittenByTool{"sha1Text", "sha1sum", "SHA1SUMS", "", false, false},
                    WrittenByTool{"sha1Tagged", "sha1sum", "sums.txt", "--tag", false, false},
                    WrittenByTool{"sha1Crlf", "sha1sum", "x.sha1", "-b", true, false},
                    WrittenByTool{"sha224Text", "sha224sum", "SHA224SUMS", "", false, false},
                    WrittenByTool{"sha256Text", "sha256sum", "SHA256SUMS", "", false, false},
                    WrittenByTool{"sha256Binary", "sha256sum", "x.sha256", "-b", false, false},
                    WrittenByTool{"sha256Tagged", "sha256sum", "SHA256SUMS", "--tag", false, false},
                    WrittenByTool{"sha256TaggedCrlf", "sha256sum", "sums", "--tag", true, false},
                    WrittenByTool{"sha256UnnamedText", "sha256sum", "sums.txt", "", false, false},
                    WrittenByTool{"sha256Crlf", "sha256sum", "SHA256SUMS.txt", "", true, false},
                    WrittenByTool{"sha256ByteOrderMark", "sha256sum", "SHA256SUMS", "", false, true},
                    WrittenByTool{"sha384Tagged", "sha384sum", "x.sha384", "--tag", false, false},
                    WrittenByTool{"sha512Text", "sha512sum", "SHA512SUMS", "", false, false},
                    WrittenByTool{"sha512Binary", "sha512sum", "x.sha512", "-b", false, false},
                    WrittenByTool{"sha512Tagged", "sha512sum", "sums", "--tag", false, false},
                    WrittenByTool{"sha512Crlf", "sha512sum", "SHA512SUMS", "", true, false},
                    WrittenByTool{"b2Text", "b2sum", "B2SUMS", "", false, false},
                    WrittenByTool{"b2Binary", "b2sum", "x.b2", "-b", false, false},
                    WrittenByTool{"b2Tagged", "b2sum", "sums", "--tag", false, false},
                    WrittenByTool{"b2TaggedCrlf", "b2sum", "B2SUMS", "--tag", true, false},
                    WrittenByTool{"b2Crlf", "b2sum", "x.b2", "", true, false}),
    RowName());

// Checksum files written by hand, as users and other tools write them.
struct HandWritten {
    const char* name;
    std::vector<QByteArray> lines;
    Counts expected;
    const char* tool = "md5sum";
    const char* fileName = "hand.md5";  // gives the digest of the untagged lines
    QByteArray readDifferently = {};
};

const QByteArray H = kHexOfAbc;
const QByteArray U = kHexOfAbc.toUpper();
const QByteArray W = kHexOfA;
// SHA-256 and BLAKE2b-512 of "abc" (FIPS 180-4's example, RFC 7693 appendix A).
const QByteArray S = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const QByteArray B = "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9"
                     "518d38aa8dbf1925ab92386edd4009923";
// BLAKE2b-256 of "abc" (b2sum -l 256).
const QByteArray B256 = "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319";

class HandWrittenChecksumFile : public ChecksumFileCoreutilsTest, public testing::WithParamInterface<HandWritten> {};

TEST_P(HandWrittenChecksumFile, shouldGiveMd5sumsVerdictsLineForLine)
{
    const HandWritten& c = GetParam();
    for (const char* name : {"a", "b c", " lead", "*star", "x\\y", "f(1)", "other"})
        WriteRawNamedFile(Root() + '/' + name, "abc");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("dir")));
    QByteArray content;
    for (const QByteArray& line : c.lines)
        content += line + '\n';
    const QString file = m_dir.filePath(QString::fromLatin1(c.fileName));
    WriteFile(file, content);

    ExpectSameVerdictsAsTheTool(QString::fromLatin1(c.tool), file, file, c.expected, c.name, c.readDifferently);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HandWrittenChecksumFile,
    testing::Values(
        HandWritten{"withModeCharacter",
                    {H + "  a",
                     U + "  a",
                     H + " *a",
                     " \t" + H + "  a",
                     H + "\t a",
                     H + "  b c",
                     H + "   lead",
                     H + "  missing",
                     H + "  dir",
                     "\\" + H + "  x\\\\y",
                     "MD5 (a) = " + H,
                     "MD5(f(1))=" + U,
                     "\\MD5 (x\\\\y) = " + H,
                     H + "  a\r",
                     "# comment",
                     "",
                     "garbage",
                     H + "0  a",
                     H + "  \\q",
                     "\\" + H + "  \\q",
                     "md5 (a) = " + H,
                     H + " b c",
                     W + "  a",
                     "MD5 () = " + H,
                     " # indented",
                     H + "  a\r\r",
                     H + "  x\\y"},
                    {13, 1, 5, 6}},
        HandWritten{"reversed",
                    {H + " a", H + " *star", H + "  lead", H + "\tb c", "MD5 (a) = " + H, H + "  missing", H + " x",
                     "\\" + H + " x\\\\y", U + " dir"},
                    {6, 0, 3, 0}},
        HandWritten{"nothingValid", {"garbage", "# comment", "", H, "MD5 (a) " + H}, {0, 0, 0, 3}},
        HandWritten{"sha256",
                    {S + "  a", S.toUpper() + " *a", "SHA256 (a) = " + S, "SHA256(f(1))=" + S,
                     "\\SHA256 (x\\\\y) = " + S, "sha256 (a) = " + S, "SHA2560 (a) = " + S, H + "  a", S + "0  a",
                     QByteArray(64, '0') + "  a", S + "  missing", S + "  dir", "SHA256 (b c) = " + S.left(63)},
                    {5, 1, 2, 5},
                    "sha256sum",
                    "hand.sha256"},
        HandWritten{"blake2b",
                    {B + "  a", "BLAKE2b (a) = " + B, "BLAKE2b(f(1))=" + B, "BLAKE2b-512 (b c) = " + B,
                     "BLAKE2b-512(a)=" + B.toUpper(), "BLAKE2b  (a) = " + B, "blake2b (a) = " + B,
                     "BLAKE2b-5120 (a) = " + B, QByteArray(128, '0') + "  a", B + "  missing", B.left(127) + "  a"},
                    {6, 1, 1, 3},
                    "b2sum",
                    "B2SUMS"},
        // A line that Quillet reads otherwise than the tool still decides, as it does in the tool,
        // whether the untagged lines after it put a mode character before the name.
        HandWritten{"b2OtherLengthDecidesTheForm",
                    {B256 + "  other", B + " a", B + "  b c", B + " **star"},
                    {2, 0, 0, 2},
                    "b2sum",
                    "B2SUMS",
                    "other"},
        HandWritten{"b2OtherLengthReversedDecidesTheForm",
                    {B256 + " other", B + "  a", B + " b c"},
                    {1, 0, 1, 1},
                    "b2sum",
                    "x.b2",
                    "other"},
        HandWritten{"nulInTheNameDecidesTheForm",
                    {S + "  other" + QByteArray(1, '\0') + "x", S + " a", S + "  b c"},
                    {1, 0, 0, 2},
                    "sha256sum",
                    "SHA256SUMS",
                    "other"},
        HandWritten{"byteOrderMarkLineDecidesNothing",
                    {"\xEF\xBB\xBF" + S + "  other", S + " b c", S + "  a"},
                    {1, 0, 1, 0},
                    "sha256sum",
                    "SHA256SUMS",
                    "other"}),
    RowName());

}  // namespace
