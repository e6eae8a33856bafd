/*
 * Checks CompareDigests, which sets `same` when the copied text equals one of a file's digests.
 * Its verdict names the kind that matched, or, when none matched, every kind compared, in the
 * order given. Copied text in upper case still matches.
 */
#include "messages/DigestComparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString kMd5OfAbc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
// Two 128-digit texts, each one repeated digit, as long as a 512-bit digest in hex and unequal to
// each other, so a copied text can match at most one of them.
const QString kSha512 = QString(128, u'5');
const QString kBlake2b = QString(128, u'b');

struct ComparisonCase {
    const char* name;
    QString copied;
    std::vector<FileDigestText> digests;
    bool same;
    const char16_t* verdict;
};

class DigestComparisonTest : public testing::TestWithParam<ComparisonCase> {};

TEST_P(DigestComparisonTest, shouldNameTheDigestThatMatchedOrEveryOneCompared)
{
    const ComparisonCase& c = GetParam();

    const DigestComparison comparison = CompareDigests(c.copied, c.digests);

    EXPECT_EQ(comparison.same, c.same);
    EXPECT_EQ(comparison.verdict.toStdString(), QString::fromUtf16(c.verdict).toStdString());
}

// In secondOfTwo the first digest fails and the second matches, so the verdict names only
// BLAKE2b-512. In neitherOfTwo both kinds appear, comma-separated in list order.
INSTANTIATE_TEST_SUITE_P(
    Rows, DigestComparisonTest,
    testing::Values(
        ComparisonCase{"sameInAnyCase", kMd5OfAbc.toUpper(), {{DigestKind::Md5, kMd5OfAbc}}, true, u"一致 (MD5)"},
        ComparisonCase{"differs", kMd5OfAbc, {{DigestKind::Md5, QString(32, u'0')}}, false, u"不一致 (MD5)"},
        ComparisonCase{"secondOfTwo",
                       kBlake2b,
                       {{DigestKind::Sha512, kSha512}, {DigestKind::Blake2b512, kBlake2b}},
                       true,
                       u"一致 (BLAKE2b-512)"},
        ComparisonCase{"neitherOfTwo",
                       QString(128, u'0'),
                       {{DigestKind::Sha512, kSha512}, {DigestKind::Blake2b512, kBlake2b}},
                       false,
                       u"不一致 (SHA-512, BLAKE2b-512)"}),
    [](const testing::TestParamInfo<ComparisonCase>& info) { return std::string(info.param.name); });

}  // namespace
