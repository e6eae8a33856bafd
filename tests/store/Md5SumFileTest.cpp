/*
 * Checks the md5sum-style checksum file from both sides. FormatMd5SumLine writes one line from hex
 * digits and a decoded path. ParseChecksumFile splits file bytes into entries and malformed lines,
 * each with its 1-based line number, and ReadChecksumFile does the same for a file on disk. Names
 * pass through as raw bytes, so invalid UTF-8 comes back byte for byte. Read failures surface as
 * CFileException carrying the OS error and the path.
 */
#include "store/Md5SumFile.h"

#include "StoreTestSupport.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace storetest;

const QByteArray kHex = "900150983cd24fb0d6963f7d28e17f72";
// The same digits in upper case; the parser keeps a digest's case as written.
const QByteArray kUpperHex = "900150983CD24FB0D6963F7D28E17F72";

// pathBytes is a raw file name decoded before the call; line is the exact bytes expected, line
// feed included.
struct FormatCase {
    const char* name;
    QByteArray pathBytes;
    QByteArray line;
};

class FormatMd5SumLineTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatMd5SumLineTest, shouldWriteTheLineThatMd5sumWrites)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatMd5SumLine(QString::fromLatin1(kHex), DecodeFileName(c.pathBytes)).toStdString(), c.line.toStdString());
}

// A name holding a backslash, line feed or carriage return makes the line start with a backslash.
// Those bytes are then written as backslash-backslash, backslash-n and backslash-r. Every other
// byte, tab, star and invalid UTF-8 included, is written as it is after two blanks.
INSTANTIATE_TEST_SUITE_P(
    Names, FormatMd5SumLineTest,
    testing::Values(FormatCase{"plain", "/d/a.txt", kHex + "  /d/a.txt\n"},
                    FormatCase{"blanks", "/d/ two  blanks ", kHex + "  /d/ two  blanks \n"},
                    FormatCase{"tab", "/d/a\tb", kHex + "  /d/a\tb\n"},
                    FormatCase{"star", "/d/*a", kHex + "  /d/*a\n"},
                    FormatCase{"japanese", "/d/\xE6\x97\xA5\xE6\x9C\xAC.txt", kHex + "  /d/\xE6\x97\xA5\xE6\x9C\xAC.txt\n"},
                    FormatCase{"notUtf8", "/d/\x93\xFA\xFF.bin", kHex + "  /d/\x93\xFA\xFF.bin\n"},
                    FormatCase{"backslash", "/d/a\\b", "\\" + kHex + "  /d/a\\\\b\n"},
                    FormatCase{"lineFeed", "/d/a\nb", "\\" + kHex + "  /d/a\\nb\n"},
                    FormatCase{"carriageReturn", "/d/a\rb", "\\" + kHex + "  /d/a\\rb\n"},
                    FormatCase{"allThree", "/d/\\\n\r", "\\" + kHex + "  /d/\\\\\\n\\r\n"},
                    FormatCase{"escapedAndNotUtf8", "/d/\xFF\\", "\\" + kHex + "  /d/\xFF\\\\\n"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// An expected entry: line number, name bytes, expected digits, binary flag.
struct Entry {
    int line;
    QByteArray name;
    QByteArray digits = kHex;
    bool binary = false;
};

struct ParseCase {
    const char* name;
    QByteArray content;
    std::vector<Entry> entries;
    // Line numbers the parser must report as malformed, in file order.
    std::vector<int> malformed;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseMd5SumFileTest : public testing::TestWithParam<ParseCase> {};

// The first well-formed untagged line fixes the style for the rest. If it has a single separator,
// later lines take the byte after the separator into the name ("*b", " c"). If it has a mode byte,
// later single-separator lines are malformed. Tagged and malformed lines decide nothing. Digits
// followed by only two blanks read as one separator and a name of one blank.
TEST_P(ParseMd5SumFileTest, shouldReadTheLinesAsMd5sumReadsThem)
{
    const ParseCase& c = GetParam();
    const ChecksumFileDocument document = ParseChecksumFile(c.content);

    ASSERT_EQ(document.entries.size(), c.entries.size());
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        const ChecksumFileEntry& actual = document.entries[i];
        EXPECT_EQ(actual.lineNumber, c.entries[i].line) << i;
        EXPECT_EQ(actual.name.toStdString(), c.entries[i].name.toStdString()) << i;
        EXPECT_EQ(actual.expected.toStdString(), c.entries[i].digits.toStdString()) << i;
        EXPECT_EQ(actual.binary, c.entries[i].binary) << i;
    }
    // Only malformed line numbers are compared here; their kept text is checked separately below.
    std::vector<int> malformed;
    for (const ChecksumFileMalformedLine& line : document.malformed)
        malformed.push_back(line.lineNumber);
    EXPECT_EQ(malformed, c.malformed);
}

// Accepted: two blanks, or a blank and a star, after 32 hex digits of either case. One carriage
// return before the line feed is dropped, and a leading byte order mark and leading blanks or tabs
// are skipped. Escapes in the name are decoded only when the line starts with a backslash. The
// tagged form needs no blanks around its parentheses or equals sign. Refused: unknown or trailing
// escapes, a lower-case or other tag, a blank after tagged digits, 31 or 33 digits, no name, a NUL
// byte, an indented hash. Hash lines and empty lines are skipped but still counted.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseMd5SumFileTest,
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
        ParseCase{"notHex", kHex.left(31) + "g  a\n", {}, {1}},
        ParseCase{"noName", kHex + "\n", {}, {1}},
        ParseCase{"garbage", "hello world\n", {}, {1}},
        ParseCase{"nulByte", kHex + QByteArray("  a\0b\n", 6), {}, {1}},
        ParseCase{"commentsAndEmptyLinesPassedOver", "# made by hand\n\n\r\n" + kHex + "  a\n", {{4, "a"}}, {}},
        ParseCase{"indentedHashIsNoComment", " # note\n", {}, {1}},
        ParseCase{"reversed", kHex + " a\n" + kHex + "\tb\n", {{1, "a"}, {2, "b"}}, {}},
        ParseCase{"reversedNameOfOneBlank", kHex + "  \n", {{1, " "}}, {}},
        ParseCase{"reversedFirstThenModeIsPartOfName", kHex + " a\n" + kHex + " *b\n" + kHex + "  c\n",
                  {{1, "a"}, {2, "*b"}, {3, " c"}}, {}},
        ParseCase{"modeFirstThenReversedRefused", kHex + "  a\n" + kHex + " b\n" + kHex + " *c\n",
                  {{1, "a"}, {3, "c", kHex, true}}, {2}},
        ParseCase{"taggedLinesDecideNothing", "MD5 (t) = " + kHex + "\n" + kHex + " r\n" + kHex + "  s\n",
                  {{1, "t"}, {2, "r"}, {3, " s"}}, {}},
        ParseCase{"malformedLinesDecideNothing", "xyz\n" + kHex + " r\n", {{2, "r"}}, {1}},
        ParseCase{"mixed", "junk\n" + kHex + "  a\nMD5 (b) = " + kHex + "\n\nmore junk\n",
                  {{2, "a"}, {3, "b"}}, {1, 5}},
        ParseCase{"empty", "", {}, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Both lines are malformed; each keeps its bytes without the line ending, the bad byte included,
// and Text() gives the readable form.
TEST(Md5SumMalformedLineTest, shouldKeepTheLineAsTextToShow)
{
    const ChecksumFileDocument document = ParseChecksumFile("ok\nnot \xFF a line\r\n");
    ASSERT_EQ(document.malformed.size(), 2u);
    EXPECT_EQ(document.malformed[0].Text(), QStringLiteral("ok"));
    EXPECT_EQ(document.malformed[1].start, QByteArray("not \xFF a line"));
}

// Twenty thousand lines check that the whole file is read to its last entry; the refusals check
// the OS error and path the exception carries.
TEST(ReadMd5SumFileTest, shouldReadTheWholeFileAndRefuseWhatIsNoFile)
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
    EXPECT_EQ(document.entries.back().Path(), QStringLiteral("file-19999"));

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
            // A missing file gives ENOENT and a folder EISDIR, each with the exact path that was
            // asked for.
            EXPECT_EQ(error.m_lOsError, c.osError) << c.name;
            EXPECT_EQ(error.m_strFileName, c.path) << c.name;
        }
    }
}

} // namespace
