/*
 * Tests FindDigestHex on pasted text. It is expected to return the first run of ASCII hexadecimal
 * digits whose length is exactly a digest's (32, 40, 56, 64, 96 or 128), keeping each letter's
 * case as written, and nothing when there is no such run. Runs of other lengths, including a
 * digest with one digit too many, are skipped whole rather than cut down. Each row gives a name,
 * the text, and the run expected or none.
 */
#include "engine/DigestHexSearch.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// 32 digits. kOther is a second run of the same length, used to tell the first match from later
// ones.
const QString kHex = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
const QString kOther = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
// One run of each remaining digest length: 40, 56, 64, 96 and 128 digits.
const QString kSha1 = QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");
const QString kSha224 = QStringLiteral("23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7");
const QString kSha256 = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
const QString kSha384 =
    QStringLiteral("cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7");
const QString kSha512 =
    QStringLiteral("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a8"
                   "36ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");

// found is empty when no run of a digest's length should be found.
struct SearchCase {
    const char* name;
    QString text;
    std::optional<QString> found;
};

class FindDigestHexTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FindDigestHexTest, shouldFindTheFirstRunOfADigestsLength)
{
    const SearchCase& c = GetParam();
    const std::optional<QString> found = FindDigestHex(c.text);
    // Presence is compared first, so the dereferences below happen only when both sides hold a
    // value.
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (found) {
        EXPECT_EQ(found->toStdString(), c.found->toStdString());
    }
}

// Any non-hex character ends a run. In 'hexPrefix', the 'x' cuts off a one-digit run "0" before
// the digest. 'cafe' and 'deadbeef' in the paths form runs of 4 and 8 digits. A 33-, 48-, 65- or
// 129-digit run is skipped, not trimmed, and the search goes on past it. 'splitByBlank' leaves two
// 16-digit runs. Full-width digits are not ASCII, and empty text finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindDigestHexTest,
    testing::Values(
        SearchCase{"alone", kHex, kHex}, SearchCase{"upperCaseKeptAsWritten", kHex.toUpper(), kHex.toUpper()},
        SearchCase{"mixedCase", QStringLiteral("900150983CD24fb0d6963f7d28e17F72"),
                   QStringLiteral("900150983CD24fb0d6963f7d28e17F72")},
        SearchCase{"surroundedByBlanksAndLineEnds", QStringLiteral("  \r\n") + kHex + QStringLiteral("\r\n"), kHex},
        SearchCase{"copyLineText", QStringLiteral("FILE:/home/a/cafe.txt\r\nMD5:") + kHex + QStringLiteral("\r\n"),
                   kHex},
        SearchCase{"md5sumLine", kHex + QStringLiteral("  /home/a/deadbeef.iso"), kHex},
        SearchCase{"taggedLine", QStringLiteral("MD5 (x.iso) = ") + kHex, kHex},
        SearchCase{"hexPrefix", QStringLiteral("0x") + kHex, kHex},
        SearchCase{"betweenLetters", QStringLiteral("zz") + kHex + QStringLiteral("zz"), kHex},
        SearchCase{"japaneseAround", QStringLiteral("チェックサム：") + kHex + QStringLiteral("です"), kHex},
        SearchCase{"firstOfTwo", kHex + QStringLiteral(" ") + kOther, kHex},
        SearchCase{"shorterRunsBeforeSkipped", QStringLiteral("abc 12345 ") + kOther, kOther},
        SearchCase{"run33Skipped", kHex + QStringLiteral("a"), std::nullopt},
        SearchCase{"run33BeforeARealOne", QStringLiteral("a") + kHex + QStringLiteral(" ") + kOther, kOther},
        SearchCase{"sha1", QStringLiteral("SHA1 (x) = ") + kSha1, kSha1},
        SearchCase{"sha224", kSha224 + QStringLiteral("  x"), kSha224},
        SearchCase{"sha256", QStringLiteral("sha256:") + kSha256.toUpper(), kSha256.toUpper()},
        SearchCase{"sha384", kSha384, kSha384}, SearchCase{"sha512OrBlake2b", kSha512 + QStringLiteral("\n"), kSha512},
        SearchCase{"run129Skipped", kSha512 + QStringLiteral("0"), std::nullopt},
        SearchCase{"run65BeforeAnMd5", kSha256 + QStringLiteral("0 ") + kHex, kHex},
        SearchCase{"run48Skipped", kHex + kHex.left(16), std::nullopt},
        SearchCase{"sha256NotCutToAnMd5", kSha256 + QStringLiteral(" ") + kHex, kSha256},
        SearchCase{"run31", kHex.left(31), std::nullopt},
        SearchCase{"splitByBlank", kHex.left(16) + QStringLiteral(" ") + kHex.mid(16), std::nullopt},
        SearchCase{"fullWidthDigitsAreNotHex",
                   QStringLiteral("９００１５０９８３ｃｄ２４ｆｂ０ｄ６９６３ｆ７ｄ２８ｅ１７ｆ７２"), std::nullopt},
        SearchCase{"empty", QString(), std::nullopt}),
    RowName());

}  // namespace
