/*
 * Unit tests that pin the checksum-file code to the md5sum family's line format without running
 * any tool. FormatMd5SumLine is checked for the exact bytes it writes for each name.
 * ParseChecksumFile is checked for how each line becomes an entry (line number, name bytes,
 * digits, mode, digest kind) or a malformed line with its fault, given optionally the digest a
 * file's name implies. ReadChecksumFile is checked for reading a whole file, its size limit, its
 * errors and cancelling. DigestOfChecksumFileName is checked for which names map to which digest.
 */
#include "checksumfile/ChecksumFile.h"

#include "engine/ReadMonitor.h"
#include "engine/WorkProgress.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "tests/checksumfile/ChecksumFileTestSupport.h"

#include "tests/support/NamedRows.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

// 32 hex digits, the length of an MD5 digest; the parse keeps digits as written, so upper-case
// cases expect kUpperHex back unchanged.
const QByteArray kHex = "900150983cd24fb0d6963f7d28e17f72";
const QByteArray kUpperHex = "900150983CD24FB0D6963F7D28E17F72";
// Hex digits of every other digest's length; only their number matters to the parse.
const QByteArray k40 = QByteArray("0123456789abcdefABCD").repeated(2);
// 40 + 16 gives 56 digits (SHA-224), 32 + 32 gives 64 (SHA-256), 64 + 32 gives 96 (SHA-384), and
// 128 is shared by SHA-512 and BLAKE2b-512, which is why 128 untagged digits alone can be
// ambiguous.
const QByteArray k56 = k40 + kHex.left(16);
const QByteArray k64 = kHex + kUpperHex;
const QByteArray k96 = k64 + kHex;
const QByteArray k128 = k64 + k64;

// One name to write: the path as raw file-name bytes, turned into a QString by DecodeFileName as
// real names are, and the exact line expected for it.
struct FormatCase {
    const char* name;
    QByteArray pathBytes;
    QByteArray line;
};

class FormatMd5SumLineTest : public testing::TestWithParam<FormatCase> {};

// Compared as std::string so a failing case prints the differing bytes, not-UTF-8 ones included.
TEST_P(FormatMd5SumLineTest, shouldWriteTheLineThatMd5sumWrites)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatMd5SumLine(QString::fromLatin1(kHex), DecodeFileName(c.pathBytes)).toStdString(),
              c.line.toStdString());
}

// A name holding a backslash, line feed or carriage return gets one leading backslash before the
// digits, and each of those three bytes is written as \\, \n or \r; every other byte, blanks, a
// leading star and bytes that are not UTF-8 included, passes unchanged after the two blanks.
INSTANTIATE_TEST_SUITE_P(Names, FormatMd5SumLineTest,
                         testing::Values(FormatCase{"plain", "/d/a.txt", kHex + "  /d/a.txt\n"},
                                         FormatCase{"blanks", "/d/ two  blanks ", kHex + "  /d/ two  blanks \n"},
                                         FormatCase{"tab", "/d/a\tb", kHex + "  /d/a\tb\n"},
                                         FormatCase{"star", "/d/*a", kHex + "  /d/*a\n"},
                                         FormatCase{"japanese", "/d/\xE6\x97\xA5\xE6\x9C\xAC.txt",
                                                    kHex + "  /d/\xE6\x97\xA5\xE6\x9C\xAC.txt\n"},
                                         FormatCase{"notUtf8", "/d/\x93\xFA\xFF.bin", kHex + "  /d/\x93\xFA\xFF.bin\n"},
                                         FormatCase{"backslash", "/d/a\\b", "\\" + kHex + "  /d/a\\\\b\n"},
                                         FormatCase{"lineFeed", "/d/a\nb", "\\" + kHex + "  /d/a\\nb\n"},
                                         FormatCase{"carriageReturn", "/d/a\rb", "\\" + kHex + "  /d/a\\rb\n"},
                                         FormatCase{"allThree", "/d/\\\n\r", "\\" + kHex + "  /d/\\\\\\n\\r\n"},
                                         FormatCase{"escapedAndNotUtf8", "/d/\xFF\\", "\\" + kHex + "  /d/\xFF\\\\\n"}),
                         RowName());

// An expected entry: line number, name bytes, expected digits, binary flag.
struct Entry {
    int line;
    QByteArray name;
    // The defaults describe an MD5 text-mode line, so most cases give only the line number and the
    // name.
    QByteArray digits = kHex;
    bool binary = false;
    DigestKind digest = DigestKind::Md5;
};

struct ParseCase {
    const char* name;
    QByteArray content;
    std::vector<Entry> entries;
    std::vector<int> malformed;
    std::optional<DigestKind> named = std::nullopt;  // the digest the checksum file's name gives
    // Line numbers expected with fault AmbiguousDigest, kept apart from every other malformed
    // line.
    std::vector<int> ambiguous = {};
};

class ParseChecksumFileTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseChecksumFileTest, shouldReadTheLinesAsMd5sumReadsThem)
{
    const ParseCase& c = GetParam();
    // The entries and the malformed lines are compared in order, so the parse must keep the file's
    // line order in both lists.
    const ChecksumFileDocument document = ParseChecksumFile(c.content, c.named);

    // Checking the count first keeps the loop below from indexing past the shorter list.
    ASSERT_EQ(document.entries.size(), c.entries.size());
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        const ChecksumFileEntry& actual = document.entries[i];
        EXPECT_EQ(actual.lineNumber, c.entries[i].line) << i;
        EXPECT_EQ(actual.name.toStdString(), c.entries[i].name.toStdString()) << i;
        EXPECT_EQ(actual.expected.toStdString(), c.entries[i].digits.toStdString()) << i;
        EXPECT_EQ(actual.binary, c.entries[i].binary) << i;
        EXPECT_EQ(actual.digest, c.entries[i].digest) << i;
    }
    std::vector<int> malformed;
    std::vector<int> ambiguous;
    for (const ChecksumFileMalformedLine& line : document.malformed)
        (line.fault == LineFault::AmbiguousDigest ? ambiguous : malformed).push_back(line.lineNumber);
    EXPECT_EQ(malformed, c.malformed);
    EXPECT_EQ(ambiguous, c.ambiguous);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseChecksumFileTest,
    testing::Values(
        ParseCase{"text", kHex + "  a.txt\n", {{1, "a.txt"}}, {}},
        ParseCase{"binary", kHex + " *a.txt\n", {{1, "a.txt", kHex, true}}, {}},
        ParseCase{"upperCase", kUpperHex + "  a\n", {{1, "a", kUpperHex}}, {}},
        ParseCase{"noFinalLineFeed", kHex + "  a", {{1, "a"}}, {}},
        ParseCase{"crlf", kHex + "  a\r\n" + kHex + "  b\r\n", {{1, "a"}, {2, "b"}}, {}},
        ParseCase{"onlyOneCarriageReturnDropped", kHex + "  a\r\r\n", {{1, "a\r"}}, {}},
        ParseCase{"byteOrderMark", "\xEF\xBB\xBF" + kHex + "  a\n", {{1, "a"}}, {}},
        ParseCase{"blanksKeptInName", kHex + "   a b \n", {{1, " a b "}}, {}},
        ParseCase{"leadingBlanksSkipped", " \t" + kHex + "  a\n", {{1, "a"}}, {}},
        ParseCase{"tabAsSeparator", kHex + "\t a\n", {{1, "a"}}, {}},
        ParseCase{"escaped", "\\" + kHex + "  a\\\\b\\nc\\rd\n", {{1, "a\\b\nc\rd"}}, {}},
        ParseCase{"backslashWithoutEscapeMark", kHex + "  a\\nb\n", {{1, "a\\nb"}}, {}},
        ParseCase{"unknownEscape", "\\" + kHex + "  a\\tb\n", {}, {1}},
        ParseCase{"trailingBackslash", "\\" + kHex + "  a\\\n", {}, {1}},
        ParseCase{"japaneseAndNotUtf8", kHex + "  \xE6\x97\xA5\xFF\n", {{1, "\xE6\x97\xA5\xFF"}}, {}},
        ParseCase{"tagged", "MD5 (a b.txt) = " + kHex + "\n", {{1, "a b.txt"}}, {}},
        ParseCase{"taggedTight", "MD5(a)=" + kUpperHex + "\n", {{1, "a", kUpperHex}}, {}},
        ParseCase{"taggedNameWithParentheses", "MD5 (f(1)) = " + kHex + "\n", {{1, "f(1)"}}, {}},
        ParseCase{"taggedEscaped", "\\MD5 (a\\nb) = " + kHex + "\n", {{1, "a\nb"}}, {}},
        ParseCase{"taggedEmptyName", "MD5 () = " + kHex + "\n", {{1, ""}}, {}},
        ParseCase{"taggedLowerCaseTag", "md5 (a) = " + kHex + "\n", {}, {1}},
        ParseCase{"taggedOtherAlgorithm", "SHA1 (a) = " + kHex + "\n", {}, {1}},
        ParseCase{"taggedTrailingBlank", "MD5 (a) = " + kHex + " \n", {}, {1}},
        ParseCase{"taggedNoEquals", "MD5 (a) " + kHex + "\n", {}, {1}},
        ParseCase{"digitsTooMany", kHex + "0  a\n", {}, {1}},
        ParseCase{"digitsTooFew", kHex.left(31) + "  a\n", {}, {1}},
        ParseCase{"notHex", kHex.left(31) + "g  a\n", {}, {1}}, ParseCase{"noName", kHex + "\n", {}, {1}},
        ParseCase{"garbage", "hello world\n", {}, {1}}, ParseCase{"nulByte", kHex + QByteArray("  a\0b\n", 6), {}, {1}},
        ParseCase{"commentsAndEmptyLinesPassedOver", "# made by hand\n\n\r\n" + kHex + "  a\n", {{4, "a"}}, {}},
        ParseCase{"indentedHashIsNoComment", " # note\n", {}, {1}},
        ParseCase{"reversed", kHex + " a\n" + kHex + "\tb\n", {{1, "a"}, {2, "b"}}, {}},
        ParseCase{"reversedNameOfOneBlank", kHex + "  \n", {{1, " "}}, {}},
        ParseCase{"reversedFirstThenModeIsPartOfName",
                  kHex + " a\n" + kHex + " *b\n" + kHex + "  c\n",
                  {{1, "a"}, {2, "*b"}, {3, " c"}},
                  {}},
        ParseCase{"modeFirstThenReversedRefused",
                  kHex + "  a\n" + kHex + " b\n" + kHex + " *c\n",
                  {{1, "a"}, {3, "c", kHex, true}},
                  {2}},
        ParseCase{"taggedLinesDecideNothing",
                  "MD5 (t) = " + kHex + "\n" + kHex + " r\n" + kHex + "  s\n",
                  {{1, "t"}, {2, "r"}, {3, " s"}},
                  {}},
        ParseCase{"malformedLinesDecideNothing", "xyz\n" + kHex + " r\n", {{2, "r"}}, {1}},
        ParseCase{
            "mixed", "junk\n" + kHex + "  a\nMD5 (b) = " + kHex + "\n\nmore junk\n", {{2, "a"}, {3, "b"}}, {1, 5}},
        ParseCase{"empty", "", {}, {}},
        ParseCase{"sha1ByLength", k40 + "  a\n", {{1, "a", k40, false, DigestKind::Sha1}}, {}},
        ParseCase{"sha224ByLength", k56 + " *a\n", {{1, "a", k56, true, DigestKind::Sha224}}, {}},
        ParseCase{"sha256ByLength", k64 + "  a\n", {{1, "a", k64, false, DigestKind::Sha256}}, {}},
        ParseCase{"sha384ByLength", k96 + "  a\n", {{1, "a", k96, false, DigestKind::Sha384}}, {}},
        ParseCase{
            "128DigitsAmbiguous", k128 + "  a\n" + kHex + "  b\n" + k128 + " c\n", {{2, "b"}}, {3}, std::nullopt, {1}},
        ParseCase{"128DigitsSha512ByName",
                  k128 + "  a\n",
                  {{1, "a", k128, false, DigestKind::Sha512}},
                  {},
                  DigestKind::Sha512},
        ParseCase{"128DigitsBlake2bByName",
                  k128 + "  a\n",
                  {{1, "a", k128, false, DigestKind::Blake2b512}},
                  {},
                  DigestKind::Blake2b512},
        ParseCase{"otherLengthThanTheNamedRefused",
                  kHex + "  a\n" + k64 + "  b\n",
                  {{2, "b", k64, false, DigestKind::Sha256}},
                  {1},
                  DigestKind::Sha256},
        ParseCase{"mixedLengthsWithoutName",
                  kHex + "  a\n" + k64 + "  b\n",
                  {{1, "a"}, {2, "b", k64, false, DigestKind::Sha256}},
                  {}},
        ParseCase{"taggedEveryDigest",
                  "SHA1 (a) = " + k40 + "\nSHA224 (a) = " + k56 + "\nSHA256 (a) = " + k64 + "\nSHA384 (a) = " + k96 +
                      "\nSHA512 (a) = " + k128 + "\nBLAKE2b (a) = " + k128 + "\n",
                  {{1, "a", k40, false, DigestKind::Sha1},
                   {2, "a", k56, false, DigestKind::Sha224},
                   {3, "a", k64, false, DigestKind::Sha256},
                   {4, "a", k96, false, DigestKind::Sha384},
                   {5, "a", k128, false, DigestKind::Sha512},
                   {6, "a", k128, false, DigestKind::Blake2b512}},
                  {}},
        ParseCase{"tagDecidesOverTheName",
                  "SHA1 (a) = " + k40 + "\n" + k40 + "  b\n",
                  {{1, "a", k40, false, DigestKind::Sha1}},
                  {2},
                  DigestKind::Sha256},
        ParseCase{"taggedLengthMustBeTheTags", "SHA256 (a) = " + k40 + "\nSHA512 (a) = " + k64 + "\n", {}, {1, 2}},
        ParseCase{"blake2bForms",
                  "BLAKE2b(a)=" + k128 + "\nBLAKE2b-512 (b) = " + k128 + "\nBLAKE2b-512(c)=" + k128 +
                      "\nBLAKE2b  (d) = " + k128 + "\n\\BLAKE2b (e\\nf) = " + k128 + "\n",
                  {{1, "a", k128, false, DigestKind::Blake2b512},
                   {2, "b", k128, false, DigestKind::Blake2b512},
                   {3, "c", k128, false, DigestKind::Blake2b512},
                   {4, "d", k128, false, DigestKind::Blake2b512},
                   {5, "e\nf", k128, false, DigestKind::Blake2b512}},
                  {}},
        ParseCase{"blake2bOtherLengthsRefused",
                  "BLAKE2b-256 (a) = " + k64 + "\nBLAKE2b-5120 (a) = " + k128 + "\nBLAKE2b (a) = " + k64 + "\n",
                  {},
                  {1, 2, 3}},
        ParseCase{"sha2TagsNotConfused",
                  "SHA2560 (a) = " + k64 + "\nSHA2 (a) = " + k64 + "\nSHA-256 (a) = " + k64 + "\n",
                  {},
                  {1, 2, 3}}),
    RowName());

// "ok" has no digits, so it is malformed; start keeps the line's raw bytes without the CR LF end,
// and Text() gives them as a QString to show.
TEST(Md5SumMalformedLineTest, shouldKeepTheLineAsTextToShow)
{
    const ChecksumFileDocument document = ParseChecksumFile("ok\nnot \xFF a line\r\n");
    ASSERT_EQ(document.malformed.size(), 2u);
    EXPECT_EQ(document.malformed[0].Text(), QStringLiteral("ok"));
    EXPECT_EQ(document.malformed[1].start, QByteArray("not \xFF a line"));
}

// A file of 20000 lines must come back whole, the last entry included, and a path that is missing
// or is a folder must throw instead of giving an empty document.
TEST(ReadChecksumFileTest, shouldReadTheWholeFileAndRefuseWhatIsNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray content;
    for (int i = 0; i < 20000; ++i)
        content += kHex + "  file-" + QByteArray::number(i) + "\n";
    const QString path = dir.filePath(QStringLiteral("big.md5"));
    WriteFile(path, content);

    const ChecksumFileDocument document = ReadChecksumFile(path);
    ASSERT_EQ(document.entries.size(), 20000u);
    // Path() returns the entry's name as a QString, here the plain name written on the line.
    EXPECT_EQ(document.entries.back().Path(), QStringLiteral("file-19999"));

    // Each refused path must throw CFileException carrying the errno value and the path exactly as
    // passed in.
    const struct {
        const char* name;
        QString path;
        long osError;
    } refused[] = {
        {"missing", dir.filePath(QStringLiteral("missing.md5")), ENOENT},
        {"folder", dir.path(), EISDIR},
    };
    for (const auto& c : refused) {
        try {
            static_cast<void>(ReadChecksumFile(c.path));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CFileException& error) {
            EXPECT_EQ(error.m_lOsError, c.osError) << c.name;
            EXPECT_EQ(error.m_strFileName, c.path) << c.name;
        }
    }
}

}  // namespace

namespace {

TEST(DigestOfChecksumFileNameTest, shouldTakeTheDigestFromTheNamesTheToolsGive)
{
    // Only the final path part counts: SHA256SUMS.d as a folder gives nothing, suffixes match in
    // any case (x.SHA256), a bare "sha256" counts, and a suffix followed by another (.sha256.asc)
    // or a shortened one (.sha2) gives no digest.
    const struct {
        const char* path;
        std::optional<DigestKind> digest;
    } cases[] = {
        {"/srv/MD5SUMS", DigestKind::Md5},
        {"/srv/x.md5", DigestKind::Md5},
        {"md5sum.txt", DigestKind::Md5},
        {"SHA1SUMS", DigestKind::Sha1},
        {"x.sha1", DigestKind::Sha1},
        {"SHA224SUMS", DigestKind::Sha224},
        {"/srv/debian/SHA256SUMS", DigestKind::Sha256},
        {"SHA256SUMS.txt", DigestKind::Sha256},
        {"release.iso.sha256", DigestKind::Sha256},
        {"x.SHA256", DigestKind::Sha256},
        {"x.sha256sum", DigestKind::Sha256},
        {"SHA384SUMS", DigestKind::Sha384},
        {"SHA512SUMS", DigestKind::Sha512},
        {"x.sha512", DigestKind::Sha512},
        {"B2SUMS", DigestKind::Blake2b512},
        {"x.b2", DigestKind::Blake2b512},
        {"BLAKE2SUMS", DigestKind::Blake2b512},
        {"x.blake2b", DigestKind::Blake2b512},
        {"sums.txt", std::nullopt},
        {"CHECKSUMS", std::nullopt},
        {"/srv/SHA256SUMS.d/list", std::nullopt},
        {"sha256", DigestKind::Sha256},
        {"x.sha2", std::nullopt},
        {"x.sha256.asc", std::nullopt},
    };
    // A name with no known digest must give std::nullopt rather than a guess such as MD5.
    for (const auto& c : cases)
        EXPECT_EQ(DigestOfChecksumFileName(QString::fromUtf8(c.path)), c.digest) << c.path;
}

TEST(ChecksumFileMalformedLineTest, shouldKeepABoundedStartCutBeforeACharacter)
{
    // A line of 10 MB, and one of Japanese text that does not end on the kept length's byte.
    const QByteArray longLine(10'000'000, 'x');
    // Three-byte characters are repeated until the line is at least twice the kept length, so the
    // cut must fall somewhere inside one of them.
    QByteArray japanese;
    while (japanese.size() < 2 * kMalformedLineKept)
        japanese += "\xE6\x97\xA5";
    // All three lines lack digits, so all three end up malformed, in file order.
    const ChecksumFileDocument document = ParseChecksumFile(longLine + "\n" + "z" + japanese + "\nshort\n");

    ASSERT_EQ(document.malformed.size(), 3u);
    // Only the first kMalformedLineKept bytes of the 10 MB line are kept, and the capacity check
    // shows the rest was not held in memory.
    EXPECT_EQ(document.malformed[0].start, longLine.first(kMalformedLineKept));
    EXPECT_TRUE(document.malformed[0].cut);
    EXPECT_LE(document.malformed[0].start.capacity(), kMalformedLineKept + 32);
    // 1 + 3 * 159 bytes are whole characters; the next one would pass the kept length.
    EXPECT_EQ(document.malformed[1].start, "z" + japanese.first(3 * ((kMalformedLineKept - 1) / 3)));
    // The kept bytes decode as one "z" and 159 whole characters, with no replacement character
    // from a split sequence.
    EXPECT_EQ(document.malformed[1].Text(), QStringLiteral("z") + QString(159, QChar(0x65E5)));
    EXPECT_TRUE(document.malformed[1].cut);
    // A line shorter than the kept length stays whole and is not marked cut.
    EXPECT_EQ(document.malformed[2].start, "short");
    EXPECT_FALSE(document.malformed[2].cut);
}

TEST(ReadChecksumFileTest, shouldRefuseAFileAboveTheLimitAndReadOneAtIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sparse files: the size is what counts, and nothing of the larger one is read.
    const QString atLimit = dir.filePath(QStringLiteral("at-limit.md5"));
    const QString above = dir.filePath(QStringLiteral("above.md5"));
    WriteFile(atLimit, kHex + "  a\n");
    WriteFile(above, kHex + "  a\n");
    // QFile::resize pads each file with zero bytes after its one valid line, one file to the limit
    // exactly and one a byte beyond it.
    ASSERT_TRUE(QFile::resize(atLimit, static_cast<qint64>(kChecksumFileSizeLimit)));
    ASSERT_TRUE(QFile::resize(above, static_cast<qint64>(kChecksumFileSizeLimit) + 1));

    WorkProgress refusedProgress;
    const ChecksumFileDocument refused = ReadChecksumFile(above, refusedProgress);
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_TRUE(refused.entries.empty());
    EXPECT_TRUE(refused.malformed.empty());
    // The refusal rests on the size alone, before any byte is read.
    EXPECT_EQ(refusedProgress.m_reads.bytesRead.load(), 0u);

    WorkProgress readProgress;
    const ChecksumFileDocument read = ReadChecksumFile(atLimit, readProgress);
    EXPECT_FALSE(read.tooLarge);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].name, "a");
    // The zeros after the line are one line holding NUL bytes.
    ASSERT_EQ(read.malformed.size(), 1u);
    // A file at the limit is read through to its last byte, and the total reported matches the
    // bytes read.
    EXPECT_EQ(readProgress.m_reads.bytesRead.load(), kChecksumFileSizeLimit);
    EXPECT_EQ(readProgress.m_bytesTotal.load(), kChecksumFileSizeLimit);
}

TEST(ReadChecksumFileTest, shouldStopAtACancel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sums.md5"));
    WriteFile(path, kHex + "  a\n");
    WorkProgress progress;
    // Cancelling before the call makes the read throw with cause cancelled rather than return a
    // partial document.
    progress.Cancel();
    try {
        static_cast<void>(ReadChecksumFile(path, progress));
        ADD_FAILURE() << "no cancel";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::cancelled);
    }

    // The parse on its own also watches a ReadMonitor and throws CFileException when it is
    // cancelled; 10000 lines give it room to reach a check.
    ReadMonitor cancelled;
    cancelled.cancelled = true;
    // The parse looks for a cancel once per some thousand lines.
    EXPECT_THROW(static_cast<void>(ParseChecksumFile((kHex + "  a\n").repeated(10000), std::nullopt, &cancelled)),
                 CFileException);
}

}  // namespace
