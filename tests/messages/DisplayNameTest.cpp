/*
 * Checks how a file name is shown. DisplayFileName replaces each character or undecodable byte
 * that could change how a name reads with a backslash escape. DisplayedEscapes reports where each
 * escape sits in that shown text, and OneLineFileName gives the clipboard form. Each row gives all
 * three results for one name, and the last test covers the isolating wrappers and that showing a
 * shown name again changes nothing.
 */
#include "messages/DisplayName.h"

#include "platform/FileSystemPath.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ShownNameCase {
    const char* name;
    QString fileName;  // in the program's lossless form (DecodeFileName of the bytes)
    QString shown;
    // Each escape's start and length in the shown text, counted in UTF-16 units.
    std::vector<DisplayedEscape> escapes;
    // In the rows, this form keeps bidi, invisible, tag and lone surrogate characters as they are,
    // but escapes controls, the line and paragraph separators and undecodable bytes.
    QString oneLine;  // what the clipboard gets
};

// Turns byte literals into the program's lossless form, so rows can hold bytes that are not UTF-8.
QString Decoded(const QByteArray& bytes)
{
    return DecodeFileName(bytes);
}

class ShownNames : public testing::TestWithParam<ShownNameCase> {};

TEST_P(ShownNames, shouldShowEveryCharacterThatChangesHowTheNameReads)
{
    const ShownNameCase& c = GetParam();
    EXPECT_EQ(DisplayFileName(c.fileName), c.shown);
    const QList<DisplayedEscape> escapes = DisplayedEscapes(c.fileName);
    EXPECT_EQ(std::vector<DisplayedEscape>(escapes.begin(), escapes.end()), c.escapes);
    EXPECT_EQ(OneLineFileName(c.fileName), c.oneLine);
    // Every escape starts with a backslash and lies within the shown text.
    for (const DisplayedEscape& escape : escapes) {
        // ASSERT rather than EXPECT, so an escape reaching past the end stops the test before
        // c.shown is indexed at its start.
        ASSERT_LE(escape.start + escape.length, c.shown.size());
        EXPECT_EQ(c.shown[escape.start], u'\\');
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownNames,
    testing::Values(
        ShownNameCase{
            "plain", QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/a.txt"), {}, QStringLiteral("/tmp/a.txt")},
        ShownNameCase{"japanese",
                      QStringLiteral("/資料/日本.txt"),
                      QStringLiteral("/資料/日本.txt"),
                      {},
                      QStringLiteral("/資料/日本.txt")},
        ShownNameCase{"hebrewLetters",
                      QStringLiteral("/a/שלום.txt"),
                      QStringLiteral("/a/שלום.txt"),
                      {},
                      QStringLiteral("/a/שלום.txt")},
        ShownNameCase{"emojiWithVariationSelector",
                      QStringLiteral("/a/\u2764\uFE0F.txt"),
                      QStringLiteral("/a/\u2764\uFE0F.txt"),
                      {},
                      QStringLiteral("/a/\u2764\uFE0F.txt")},
        ShownNameCase{"ideographicVariation",
                      QStringLiteral("/a/\u845B\U000E0100"),
                      QStringLiteral("/a/\u845B\U000E0100"),
                      {},
                      QStringLiteral("/a/\u845B\U000E0100")},
        ShownNameCase{"rightToLeftOverride",
                      QStringLiteral("/a/\u202Egpj.exe"),
                      QStringLiteral("/a/\\u202Egpj.exe"),
                      {{3, 6}},
                      QStringLiteral("/a/\u202Egpj.exe")},
        ShownNameCase{"everyBidiControl",
                      QStringLiteral("\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069\u200E\u200F\u061C"),
                      QStringLiteral("\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069\\u200E\\u200F\\u061C"),
                      {{0, 6}, {6, 6}, {12, 6}, {18, 6}, {24, 6}, {30, 6}, {36, 6}, {42, 6}, {48, 6}, {54, 6}, {60, 6}},
                      QStringLiteral("\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069\u200E\u200F\u061C")},
        ShownNameCase{"zeroWidthAndInvisible",
                      QStringLiteral("a\u200Bb\u200Cc\u200Dd\u2060e\uFEFFf\u00ADg\u3164"),
                      QStringLiteral("a\\u200Bb\\u200Cc\\u200Dd\\u2060e\\uFEFFf\\u00ADg\\u3164"),
                      {{1, 6}, {8, 6}, {15, 6}, {22, 6}, {29, 6}, {36, 6}, {43, 6}},
                      QStringLiteral("a\u200Bb\u200Cc\u200Dd\u2060e\uFEFFf\u00ADg\u3164")},
        ShownNameCase{"lineAndParagraphSeparators",
                      QStringLiteral("report.iso\u2028MD5:ffff\u2029x"),
                      QStringLiteral("report.iso\\u2028MD5:ffff\\u2029x"),
                      {{10, 6}, {24, 6}},
                      QStringLiteral("report.iso\\u2028MD5:ffff\\u2029x")},
        ShownNameCase{"controls",
                      QStringLiteral("a\nb\rc\td") + QChar(0x1B) + QStringLiteral("[31m") + QChar(0x7F) + QChar(0x85) +
                          QChar(0),
                      QStringLiteral("a\\nb\\rc\\td\\u001B[31m\\u007F\\u0085\\u0000"),
                      {{1, 2}, {4, 2}, {7, 2}, {10, 6}, {20, 6}, {26, 6}, {32, 6}},
                      QStringLiteral("a\\nb\\rc\\td\\u001B[31m\\u007F\\u0085\\u0000")},
        ShownNameCase{"tagCharacters",
                      QStringLiteral("a\U000E0041b"),
                      QStringLiteral("a\\U000E0041b"),
                      {{1, 10}},
                      QStringLiteral("a\U000E0041b")},
        ShownNameCase{"loneSurrogate",
                      QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"),
                      QStringLiteral("a\\uD800b"),
                      {{1, 6}},
                      QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")},
        ShownNameCase{"bytesThatAreNotUtf8",
                      Decoded("/\x93\xFA\x96\x7B.txt"),
                      QStringLiteral("/\\x93\\xFA\\x96{.txt"),
                      {{1, 4}, {5, 4}, {9, 4}},
                      QStringLiteral("/\\x93\\xFA\\x96{.txt")},
        ShownNameCase{"byteAfterAstral",
                      Decoded("\xF0\x9F\x98\x80\xFF"),
                      QStringLiteral("\U0001F600\\xFF"),
                      {{2, 4}},
                      QStringLiteral("\U0001F600\\xFF")},
        ShownNameCase{"byteAndControlTogether",
                      Decoded("\xFF\xE2\x80\xAE\xFE"),
                      QStringLiteral("\\xFF\\u202E\\xFE"),
                      {{0, 4}, {4, 6}, {10, 4}},
                      QStringLiteral("\\xFF\u202E\\xFE")},
        // What a name itself holds is never an escape, however much it looks like one.
        ShownNameCase{"typedLookalikes",
                      QStringLiteral("a\\xFF\\u202E"),
                      QStringLiteral("a\\xFF\\u202E"),
                      {},
                      QStringLiteral("a\\xFF\\u202E")}),
    RowName());

// IsolatedFileName shows the name and then wraps it in U+2068 and U+2069, the first-strong-isolate
// and pop-directional-isolate marks. IsolatedText wraps without escaping. A shown name holds only
// plain backslashes and hex digits where its escapes were, so DisplayFileName finds nothing more
// to escape.
TEST(IsolatedFileName, shouldSetTheShownNameApartFromTheTextAroundIt)
{
    EXPECT_EQ(IsolatedFileName(QStringLiteral("a\u202Eb")), QStringLiteral("\u2068a\\u202Eb\u2069"));
    EXPECT_EQ(IsolatedText(QStringLiteral("x…")), QStringLiteral("\u2068x…\u2069"));
    // Shown again, a shown name stays as it was: nothing in it changes how it reads any more.
    const QString shown = DisplayFileName(Decoded("\xFF\xE2\x80\xAE\n"));
    EXPECT_EQ(DisplayFileName(shown), shown);
}

}  // namespace
