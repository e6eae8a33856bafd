/*
 * Checks FindMd5Hex, which picks an MD5 written in hex out of free text such as pasted lines. The
 * rows show its rule: the first run of exactly 32 ASCII hex digits, bounded by anything that is
 * not a hex digit, returned with its case as written. Longer runs (33, 40 or 64 digits) are passed
 * over whole rather than cut down, and the search goes on to later runs. No such run gives no
 * result.
 */
#include "store/Md5HexSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

const QString kHex = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
const QString kOther = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");

struct SearchCase {
    const char* name;
    QString text;
    std::optional<QString> found;
};

// Lets gtest name a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindMd5HexTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FindMd5HexTest, shouldFindTheFirstRunOfExactly32HexDigits)
{
    const SearchCase& c = GetParam();
    const std::optional<QString> found = FindMd5Hex(c.text);
    // Presence is asserted first, so the dereference below runs only when both sides hold a value.
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (found) {
        // Compared as std::string, which gtest can print when the texts differ.
        EXPECT_EQ(found->toStdString(), c.found->toStdString());
    }
}

// "hexPrefix" and "betweenLetters" pass because x and z are not hex digits and so end a run.
// "run33BeforeARealOne" shows that a skipped run does not end the search.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindMd5HexTest,
    testing::Values(
        SearchCase{"alone", kHex, kHex},
        SearchCase{"upperCaseKeptAsWritten", kHex.toUpper(), kHex.toUpper()},
        SearchCase{"mixedCase", QStringLiteral("900150983CD24fb0d6963f7d28e17F72"), QStringLiteral("900150983CD24fb0d6963f7d28e17F72")},
        SearchCase{"surroundedByBlanksAndLineEnds", QStringLiteral("  \r\n") + kHex + QStringLiteral("\r\n"), kHex},
        SearchCase{"copyLineText", QStringLiteral("FILE:/home/a/cafe.txt\r\nMD5:") + kHex + QStringLiteral("\r\n"), kHex},
        SearchCase{"md5sumLine", kHex + QStringLiteral("  /home/a/deadbeef.iso"), kHex},
        SearchCase{"taggedLine", QStringLiteral("MD5 (x.iso) = ") + kHex, kHex},
        SearchCase{"hexPrefix", QStringLiteral("0x") + kHex, kHex},
        SearchCase{"betweenLetters", QStringLiteral("zz") + kHex + QStringLiteral("zz"), kHex},
        SearchCase{"japaneseAround", QStringLiteral("チェックサム：") + kHex + QStringLiteral("です"), kHex},
        SearchCase{"firstOfTwo", kHex + QStringLiteral(" ") + kOther, kHex},
        SearchCase{"shorterRunsBeforeSkipped", QStringLiteral("abc 12345 ") + kOther, kOther},
        SearchCase{"run33Skipped", kHex + QStringLiteral("a"), std::nullopt},
        SearchCase{"run33BeforeARealOne", QStringLiteral("a") + kHex + QStringLiteral(" ") + kOther, kOther},
        SearchCase{"sha1Skipped", QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"), std::nullopt},
        SearchCase{"sha256Skipped", QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"), std::nullopt},
        SearchCase{"run31", kHex.left(31), std::nullopt},
        SearchCase{"splitByBlank", kHex.left(16) + QStringLiteral(" ") + kHex.mid(16), std::nullopt},
        SearchCase{"fullWidthDigitsAreNotHex", QStringLiteral("９００１５０９８３ｃｄ２４ｆｂ０ｄ６９６３ｆ７ｄ２８ｅ１７ｆ７２"), std::nullopt},
        SearchCase{"empty", QString(), std::nullopt}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

} // namespace
