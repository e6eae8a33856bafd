/*
 * These tests cover IniFile: parsing bytes, looking up text and numbers, editing values,
 * serialising, and listing sections, mostly as named parameter tables. Section and key names match
 * ignoring case and surrounding blanks. The first of duplicate sections or keys wins, and a value
 * loses its outer blanks and one pair of quotes. Edits change only the lines they touch, add new
 * keys after a section's last key, and write CRLF line ends. Input may be UTF-8 with or without a
 * mark, or UTF-16 little-endian with its mark, which is written back. Other encodings raise
 * UnreadableEncoding, and text a line cannot hold raises std::invalid_argument.
 */
#include "platform/IniFile.h"
#include "platform/FileSystemPath.h"

#include "tests/support/NamedRows.h"
#include "tests/support/Utf16Text.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The distinct sections in file order, as SectionsWithValueOf lists them.
QStringList SectionNamesOf(const IniFile& ini)
{
    QStringList names;
    // Asks for key "k" only to get the section list; the values are ignored.
    for (const auto& [name, value] : ini.SectionsWithValueOf("k"))
        names.append(name);
    return names;
}

struct LookupCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    // std::nullopt means the lookup must find no value at all, which differs from an empty string.
    std::optional<QString> expected;
};

class IniFileLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(IniFileLookupTest, shouldFindTheValue)
{
    const LookupCase& row = GetParam();
    const IniFile ini = IniFile::Parse(row.file);
    // Names are passed as UTF-8-decoded QStrings, so the rows can use plain literals.
    EXPECT_EQ(ini.GetValue(QString::fromUtf8(row.section), QString::fromUtf8(row.key)), row.expected);
}

// Among the worked rows, " \t k \t=  v w \t" gives "v w": outer blanks go and the inner one stays.
// "\"\"x\"\"" loses only its outer pair to give "\"x\"". Since [A] and [a] are one name, only the
// first such section is searched.
INSTANTIATE_TEST_SUITE_P(
    Rows, IniFileLookupTest,
    testing::Values(LookupCase{"plain", "[A]\r\nk=v\r\n", "A", "k", QString("v")},
                    LookupCase{"namesIgnoreCase", "[system]\r\nitemcount=3\r\n", "SYSTEM", "ITEMCOUNT", QString("3")},
                    LookupCase{"blanksAroundNamesAndValue", "[ A ]\r\n \t k \t=  v w \t\r\n", "A", "k", QString("v w")},
                    LookupCase{"onePairOfQuotesRemoved", "[A]\r\nk=\"\"x\"\"\r\n", "A", "k", QString("\"x\"")},
                    LookupCase{"quotesInsideBlanks", "[A]\r\nk =  \" a \"  \r\n", "A", "k", QString(" a ")},
                    LookupCase{"unpairedQuoteKept", "[A]\r\nk=\"x\r\n", "A", "k", QString("\"x")},
                    LookupCase{"emptyValue", "[A]\r\nk=\r\n", "A", "k", QString("")},
                    LookupCase{"equalsInValue", "[A]\r\nk=a=b\r\n", "A", "k", QString("a=b")},
                    LookupCase{"missingKey", "[A]\r\nk=v\r\n", "A", "other", std::nullopt},
                    LookupCase{"missingSection", "[A]\r\nk=v\r\n", "B", "k", std::nullopt},
                    LookupCase{"keyBeforeAnySection", "k=v\r\n[A]\r\n", "A", "k", std::nullopt},
                    LookupCase{"keyOfNextSectionNotSeen", "[A]\r\n[B]\r\nk=1\r\n", "A", "k", std::nullopt},
                    LookupCase{"firstOfTwoEqualSections", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", QString("1")},
                    LookupCase{"keyInSecondEqualSectionUnseen", "[A]\r\n[a]\r\nk=2\r\n", "A", "k", std::nullopt},
                    LookupCase{"firstOfTwoEqualKeys", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", QString("1")},
                    LookupCase{"commentIsNoKey", "[A]\r\n;k=1\r\n#k=2\r\nk=3\r\n", "A", "k", QString("3")},
                    LookupCase{"headerWithTrailingText", "[A] ; note\r\nk=v\r\n", "A", "k", QString("v")},
                    LookupCase{"lineFeedsOnly", "[A]\nk=v\nj=w\n", "A", "j", QString("w")},
                    LookupCase{"loneCarriageReturns", "[A]\rk=v\rj=w\r", "A", "j", QString("w")},
                    LookupCase{"lastLineWithoutEnd", "[A]\r\nk=v", "A", "k", QString("v")},
                    LookupCase{"utf8ByteOrderMark", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", QString("v")},
                    LookupCase{"japaneseUtf8", "[A]\r\nk=/home/ユーザー/データ.txt\r\n", "A", "k",
                               QString::fromUtf8("/home/ユーザー/データ.txt")},
                    LookupCase{"utf16LittleEndian", Utf16LeWithMark(QString::fromUtf8("[A]\r\nk=日本語\r\n")), "A", "k",
                               QString::fromUtf8("日本語")}),
    RowName());

struct NumberCase {
    const char* name;
    const char* value;
    std::uint64_t expected;
};

class IniFileNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(IniFileNumberTest, shouldReadTheLeadingDecimalDigits)
{
    const IniFile ini = IniFile::Parse(QByteArray("[S]\r\nN=") + GetParam().value + "\r\n");
    // The default 17 is nonzero, so rows expecting 0 show that unreadable text reads as zero
    // rather than falling back to the default.
    EXPECT_EQ(ini.GetUnsigned("S", "N", 17), GetParam().expected);
}

// Only leading decimal digits count after trimming and unquoting, so "12abc" gives 12 and a sign
// gives 0. A value too large for 64 bits gives the maximum rather than wrapping.
INSTANTIATE_TEST_SUITE_P(
    Rows, IniFileNumberTest,
    testing::Values(NumberCase{"plain", "3", 3}, NumberCase{"leadingZeros", "007", 7},
                    NumberCase{"digitsThenText", "12abc", 12}, NumberCase{"text", "abc", 0}, NumberCase{"empty", "", 0},
                    NumberCase{"negative", "-5", 0}, NumberCase{"plusSign", "+5", 0},
                    NumberCase{"blanks", "  42  ", 42}, NumberCase{"quoted", "\"42\"", 42},
                    NumberCase{"aboveInt", "4000000000", 4000000000ULL},
                    NumberCase{"saturates", "99999999999999999999999", std::numeric_limits<std::uint64_t>::max()}),
    RowName());

TEST(IniFileNumber, shouldGiveTheDefaultWhenTheKeyOrSectionIsMissing)
{
    const IniFile ini = IniFile::Parse("[S]\r\nN=5\r\n");
    // A missing key and a missing section both give the default.
    EXPECT_EQ(ini.GetUnsigned("S", "M", 17), 17U);
    EXPECT_EQ(ini.GetUnsigned("T", "N", 17), 17U);
}

struct Assignment {
    const char* section;
    const char* key;
    QString value;
};

struct EditCase {
    const char* name;
    QByteArray before;
    std::vector<Assignment> assignments;
    QByteArray after;
};

class IniFileEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(IniFileEditTest, shouldChangeOnlyWhatIsSet)
{
    const EditCase& row = GetParam();
    IniFile ini = IniFile::Parse(row.before);
    // Assignments apply in row order, and the serialised bytes are then compared whole.
    for (const Assignment& a : row.assignments)
        ini.SetValue(a.section, a.key, a.value);
    EXPECT_EQ(ini.Serialize(), row.after);
}

// In "keysAddedInOrder", {"a","J","5"} matches section A and key j by case-insensitive names, so
// it replaces j=3 in place with j's original spelling. New keys go before trailing blank lines,
// and a new section goes at the end. In the last row, values with outer blanks or a quote at both
// ends get wrapped in quotes, while "\"open" is written bare because reading removes only a
// matched pair.
INSTANTIATE_TEST_SUITE_P(
    Rows, IniFileEditTest,
    testing::Values(
        EditCase{"newFile",
                 "",
                 {{"SYSTEM", "ITEMCOUNT", "2"}, {"ITEM0", "FILEPATH", "/a"}, {"ITEM1", "FILEPATH", "/b"}},
                 "[SYSTEM]\r\nITEMCOUNT=2\r\n[ITEM0]\r\nFILEPATH=/a\r\n[ITEM1]\r\nFILEPATH=/b\r\n"},
        EditCase{"replaceKeepsSpelling",
                 "[system]\r\nitemcount=5\r\nOther=x\r\n",
                 {{"SYSTEM", "ITEMCOUNT", "2"}},
                 "[system]\r\nitemcount=2\r\nOther=x\r\n"},
        EditCase{"newKeyAfterLastKey",
                 "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
                 {{"A", "k", "v"}},
                 "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
        EditCase{
            "newKeyRightAfterHeader", "[A]\r\n; note\r\n[B]\r\n", {{"A", "k", "v"}}, "[A]\r\nk=v\r\n; note\r\n[B]\r\n"},
        EditCase{"newSectionAtTheEnd",
                 "; top\r\n[A]\r\nx=1\r\n; tail\r\n",
                 {{"C", "k", "v"}},
                 "; top\r\n[A]\r\nx=1\r\n; tail\r\n[C]\r\nk=v\r\n"},
        EditCase{"sameValueKeepsTheLine", "[A]\r\n  k =  \"v\"  \r\n", {{"a", "K", "v"}}, "[A]\r\n  k =  \"v\"  \r\n"},
        EditCase{"onlyFirstOfEqualSections",
                 "[A]\r\nk=1\r\n[A]\r\nk=2\r\n",
                 {{"A", "k", "3"}},
                 "[A]\r\nk=3\r\n[A]\r\nk=2\r\n"},
        EditCase{"lineFeedsBecomeCrLf", "[A]\nx=1\n\n; c\n", {{"A", "x", "2"}}, "[A]\r\nx=2\r\n\r\n; c\r\n"},
        EditCase{"untouchedLineKept", "[A]\r\nx=caf\xE9\r\n", {{"A", "k", "v"}}, "[A]\r\nx=caf\xE9\r\nk=v\r\n"},
        EditCase{"utf8MarkDropped", "\xEF\xBB\xBF[A]\r\nx=1\r\n", {{"A", "x", "1"}}, "[A]\r\nx=1\r\n"},
        EditCase{
            "newSectionAfterPreamble", "; only a comment\r\n", {{"A", "k", "v"}}, "; only a comment\r\n[A]\r\nk=v\r\n"},
        EditCase{"keysAddedInOrder",
                 "",
                 {{"A", "k", "1"}, {"B", "k", "2"}, {"A", "j", "3"}, {"A", "i", "4"}, {"a", "J", "5"}},
                 "[A]\r\nk=1\r\nj=5\r\ni=4\r\n[B]\r\nk=2\r\n"},
        EditCase{"keyBeforeTrailingBlanks",
                 "[A]\r\nx=1\r\n\r\n; end\r\n",
                 {{"A", "k", "v"}, {"A", "j", "w"}, {"B", "k", "u"}},
                 "[A]\r\nx=1\r\nk=v\r\nj=w\r\n\r\n; end\r\n[B]\r\nk=u\r\n"},
        EditCase{"blanksAndQuotesQuoted",
                 "",
                 {{"A", "a", " lead"},
                  {"A", "b", "trail "},
                  {"A", "c", "\"q\""},
                  {"A", "d", "mid dle"},
                  {"A", "e", "\"open"}},
                 "[A]\r\na=\" lead\"\r\nb=\"trail \"\r\nc=\"\"q\"\"\r\nd=mid dle\r\ne=\"open\r\n"}),
    RowName());

struct RoundTripCase {
    const char* name;
    QString value;
};

class IniFileRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(IniFileRoundTripTest, shouldReadBackWhatWasWritten)
{
    IniFile ini;
    ini.SetValue("S", "K", GetParam().value);
    // A second key after the value checks that the written line ends where it should and the next
    // line still reads as its own key.
    ini.SetValue("S", "After", "x");
    const IniFile reread = IniFile::Parse(ini.Serialize());
    EXPECT_EQ(reread.GetValue("S", "K"), GetParam().value);
    EXPECT_EQ(reread.GetValue("S", "After"), QString("x"));
}

// These values are the ones quoting and trimming could alter: blanks at either end, quotes in
// every position, and characters that start comments or headers.
INSTANTIATE_TEST_SUITE_P(
    Rows, IniFileRoundTripTest,
    testing::Values(RoundTripCase{"empty", QString("")}, RoundTripCase{"blank", QString(" ")},
                    RoundTripCase{"tab", QString("\t")}, RoundTripCase{"letter", QString("a")},
                    RoundTripCase{"leadingBlank", QString(" a")}, RoundTripCase{"trailingBlank", QString("a ")},
                    RoundTripCase{"blankAndTab", QString(" a\t")}, RoundTripCase{"quote", QString("\"")},
                    RoundTripCase{"twoQuotes", QString("\"\"")}, RoundTripCase{"quoted", QString("\"a\"")},
                    RoundTripCase{"openingQuote", QString("\"a")}, RoundTripCase{"closingQuote", QString("a\"")},
                    RoundTripCase{"quotedInBlanks", QString(" \"a\" ")}, RoundTripCase{"equals", QString("a=b")},
                    RoundTripCase{"semicolon", QString("; not a comment")}, RoundTripCase{"brackets", QString("[x]")},
                    RoundTripCase{"innerQuote", QString("a\"b")},
                    RoundTripCase{"japaneseAndBlank", QString::fromUtf8("日本語 ")},
                    RoundTripCase{"japanesePath", QString::fromUtf8("/home/ユーザー/写真 2024/\"x\".jpg")}),
    RowName());

TEST(IniFileEdit, shouldRefuseTextThatALineCannotHoldAndStayUnchanged)
{
    const QByteArray original = "[A]\r\nk=v\r\n";
    IniFile ini = IniFile::Parse(original);
    // Each refused call must leave the document exactly as parsed. The refused inputs are line
    // breaks, a "]" or leading blank in a section name, empty names, "=" or a leading ";" in a
    // key, and NUL anywhere.
    EXPECT_THROW(ini.SetValue("A", "k", "x\ny"), std::invalid_argument);
    EXPECT_THROW(ini.SetValue("A", "k", "x\ry"), std::invalid_argument);
    EXPECT_THROW(ini.SetValue("A]", "k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.SetValue("", "k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.SetValue(" A", "k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.SetValue("A", "k=j", "v"), std::invalid_argument);
    EXPECT_THROW(ini.SetValue("A", ";k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.SetValue("A", "", "v"), std::invalid_argument);
    // A UTF-8 file with a NUL byte does not read back at all.
    EXPECT_THROW(ini.SetValue("A", "k", QString::fromUtf8("x\0y", 3)), std::invalid_argument);
    EXPECT_THROW(ini.SetValue("A", QString::fromUtf8("k\0", 2), "v"), std::invalid_argument);
    EXPECT_THROW(ini.SetValue(QString::fromUtf8("\0A", 2), "k", "v"), std::invalid_argument);
    EXPECT_EQ(ini.Serialize(), original);
}

TEST(IniFileEncoding, shouldWriteUtf16LittleEndianBackWithItsMark)
{
    const QString text = QString::fromUtf8("[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/データ/a.txt\r\n");
    IniFile ini = IniFile::Parse(Utf16LeWithMark(text));
    // CanHoldRawBytes is false for a UTF-16 document, which confirms the mark was recognised.
    ASSERT_FALSE(ini.CanHoldRawBytes()) << "not read as UTF-16";

    ini.SetValue("ITEM1", "FILEPATH", QString::fromUtf8("/写真/b.jpg"));

    // The whole output, old lines plus the new section, must be UTF-16 little-endian with its
    // mark.
    EXPECT_EQ(ini.Serialize(), Utf16LeWithMark(text + QString::fromUtf8("[ITEM1]\r\nFILEPATH=/写真/b.jpg\r\n")));
}

TEST(IniFileEncoding, shouldWriteUtf8WithoutMark)
{
    IniFile ini = IniFile::Parse("\xEF\xBB\xBF[A]\r\n");
    EXPECT_TRUE(ini.CanHoldRawBytes()) << "not read as UTF-8";
    ini.SetValue("A", "k", QString::fromUtf8("日本"));
    // A UTF-8 mark read on input is not written back.
    EXPECT_EQ(ini.Serialize(), QByteArray("[A]\r\nk=日本\r\n"));
}

TEST(IniFileEncoding, shouldRefuseEncodingsItDoesNotRead)
{
    // Lengths are given explicitly because every sample contains NUL bytes.
    const QByteArray refused[] = {
        QByteArray("\xFE\xFF\0[\0A\0]", 8),    // UTF-16 big-endian
        QByteArray("\xFF\xFE\0\0[\0\0\0", 8),  // UTF-32 little-endian
        QByteArray("\0\0\xFE\xFF\0\0\0[", 8),  // UTF-32 big-endian
        QByteArray("[\0A\0]\0\r\0\n\0", 10),   // UTF-16 without its mark
    };
    for (const QByteArray& bytes : refused)
        EXPECT_THROW(static_cast<void>(IniFile::Parse(bytes)), IniFile::UnreadableEncoding)
            << bytes.toHex().constData();
}

TEST(IniFileEncoding, shouldSkipByteOrderMarksRepeatedAfterTheFirst)
{
    // The doubled mark is skipped on reading and neither copy is written back.
    const IniFile utf8 = IniFile::Parse("\xEF\xBB\xBF\xEF\xBB\xBF[SYSTEM]\r\nITEMCOUNT=2\r\n");
    EXPECT_EQ(utf8.GetValue("SYSTEM", "ITEMCOUNT"), QString("2"));
    EXPECT_EQ(utf8.Serialize(), QByteArray("[SYSTEM]\r\nITEMCOUNT=2\r\n"));

    const IniFile utf16 =
        IniFile::Parse(Utf16LeWithMark(QChar(0xFEFF) + QStringLiteral("[SYSTEM]\r\nITEMCOUNT=2\r\n")));
    EXPECT_EQ(utf16.GetValue("SYSTEM", "ITEMCOUNT"), QString("2"));
}

TEST(IniFileEncoding, shouldStayReadableWhenTheFirstLineBeginsLikeAnotherEncodingsMark)
{
    // After the UTF-8 mark, each first line starts with bytes that would look like another
    // encoding's mark once the mark is dropped on writing. The rereads check that writing never
    // changes which encoding the file is read as.
    const QByteArray files[] = {
        QByteArray("\xEF\xBB\xBF\xFE\xFFx\r\n[A]\r\nk=v\r\n"),  // would read as UTF-16 big-endian
        QByteArray("\xEF\xBB\xBF\xFF\xFEx\r\n[A]\r\nk=v\r\n"),  // would read as UTF-16 little-endian
        Utf16LeWithMark(QString(QChar(0xFEFF)) + QChar(0) + QStringLiteral("x\r\n[A]\r\nk=v\r\n")),  // as UTF-32
    };
    for (const QByteArray& bytes : files) {
        const IniFile ini = IniFile::Parse(bytes);
        const QByteArray written = ini.Serialize();
        const IniFile reread = IniFile::Parse(written);
        // UTF-8 is the one encoding that can hold raw bytes.
        EXPECT_EQ(reread.CanHoldRawBytes(), ini.CanHoldRawBytes()) << bytes.toHex().constData();
        EXPECT_EQ(reread.GetValue("A", "k"), QString("v")) << bytes.toHex().constData();
        // A second serialisation equal to the first shows the output is stable once written.
        EXPECT_EQ(reread.Serialize(), written) << bytes.toHex().constData();
    }
}

TEST(IniFileEncoding, shouldKeepBytesThatAreNotUtf8Exactly)
{
    const QByteArray stored = "[ITEM0]\r\nFILEPATH=/old/\x93\xFA\x96\x7B.txt\r\n";
    IniFile ini = IniFile::Parse(stored);
    // Bytes that are not valid UTF-8 come back through DecodeFileName and must serialise to the
    // very same bytes, both for the untouched line and for a new value.
    EXPECT_EQ(ini.GetValue("ITEM0", "FILEPATH"), DecodeFileName("/old/\x93\xFA\x96\x7B.txt"));

    ini.SetValue("ITEM1", "FILEPATH", DecodeFileName("/\xFF\xFE.bin"));
    EXPECT_EQ(ini.Serialize(), stored + "[ITEM1]\r\nFILEPATH=/\xFF\xFE.bin\r\n");
}

TEST(IniFileEncoding, shouldRefuseBytesThatAUtf16FileCannotHold)
{
    IniFile ini = IniFile::Parse(Utf16LeWithMark(QStringLiteral("[SYSTEM]\r\n")));
    EXPECT_FALSE(ini.CanHoldRawBytes());
    // A UTF-16 file has no way to store such a byte, so the edit is refused, while a UTF-8
    // document can hold it.
    EXPECT_THROW(ini.SetValue("ITEM0", "FILEPATH", DecodeFileName("/\xFF.bin")), std::invalid_argument);
    EXPECT_TRUE(IniFile::Parse("[A]\r\n").CanHoldRawBytes());
}

TEST(IniFileSections, shouldListDistinctNamesInFileOrderAsFirstWritten)
{
    // The text before the first header belongs to no section. [ A ] matches [a] after trimming and
    // [b] matches [B], so three names remain, each spelled as first written.
    const IniFile ini = IniFile::Parse("k=v\r\n[B]\r\n[a]\r\n[ A ]\r\n[c]\r\n[b]\r\n");
    EXPECT_EQ(SectionNamesOf(ini), QStringList({"B", "a", "c"}));
    EXPECT_EQ(ini.GetValue("C", "k"), std::nullopt);
}

TEST(IniFileSections, shouldGiveEachDistinctSectionWithItsValueOfAKey)
{
    // B's value loses its blanks and quotes. Section a lacks k and gives nullopt. [A] repeats [a],
    // so its k is never listed. Section c gives an empty string.
    const IniFile ini = IniFile::Parse("[B]\r\nK= \"x\" \r\n[a]\r\nother=1\r\n[A]\r\nk=shadowed\r\n[c]\r\nk=\r\n");
    using Entry = std::pair<QString, std::optional<QString>>;
    EXPECT_EQ(ini.SectionsWithValueOf("k"),
              (std::vector<Entry>{{"B", QString("x")}, {"a", std::nullopt}, {"c", QString("")}}));
}

TEST(IniFileSections, shouldKeepEverySectionApartWhenThereAreMany)
{
    IniFile ini;
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i)
        ini.SetValue(QStringLiteral("ITEM%1").arg(i), "FILEPATH", QStringLiteral("/p/%1").arg(i));
    // The second pass runs in reverse with lowercase names. Every call must reach an existing
    // section rather than add one, so the reread still finds exactly 5000 sections.
    for (int i = kCount; i-- > 0;)
        ini.SetValue(QStringLiteral("item%1").arg(i), "Extra", QString::number(i));

    const IniFile reread = IniFile::Parse(ini.Serialize());
    ASSERT_EQ(reread.SectionsWithValueOf("FILEPATH").size(), std::size_t{kCount});
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(reread.GetValue(QStringLiteral("Item%1").arg(i), "filepath"), QStringLiteral("/p/%1").arg(i));
        EXPECT_EQ(reread.GetValue(QStringLiteral("ITEM%1").arg(i), "EXTRA"), QString::number(i));
    }
}

}  // namespace
