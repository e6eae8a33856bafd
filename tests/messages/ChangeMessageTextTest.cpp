/*
 * Checks the two texts built from a ChangeSummary: ChangesMessageText, which gives only counts,
 * and ChangesDetailText, which names the files. Each parameter row turns three counts into a
 * summary of generated paths, then checks the opening lines and whether two warning phrases
 * appear. The plain tests cover the empty summary and the order and layout of the detail text.
 */
#include "messages/ChangeMessageText.h"

#include "platform/FileSystemPath.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace {

// Builds `count` names of the form /data/<stem>-<i>.bin. For example, Paths("gone", 2) gives
// /data/gone-0.bin and /data/gone-1.bin. Every name holds /data/, which the message text must
// never contain.
std::vector<QString> Paths(const char* stem, int count)
{
    std::vector<QString> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(QStringLiteral("/data/%1-%2.bin").arg(QString::fromLatin1(stem)).arg(i));
    return paths;
}

// firstLines is matched only as a prefix. In the rows, the first count is changed plus
// withoutWrite (everyKind: 1 + 2 = 3), with withoutWrite in brackets. The first flag is set
// exactly when withoutWrite is above zero, and the second exactly when notFound is.
struct CountsCase {
    const char* name;
    int withoutWrite;
    int changed;
    int notFound;
    QString firstLines;  // the counts, which come first
    bool warnsOfUnrecordedChanges;
    bool saysMissingFilesStay;
};

class ChangesMessageCounts : public testing::TestWithParam<CountsCase> {};

TEST_P(ChangesMessageCounts, shouldGiveTheCountsFirst)
{
    const CountsCase& c = GetParam();
    // The summary's three lists go in the order without-write, changed, not found.
    const ChangeSummary summary{Paths("quiet", c.withoutWrite), Paths("edited", c.changed), Paths("gone", c.notFound)};

    const QString text = ChangesMessageText(summary);

    EXPECT_TRUE(text.startsWith(c.firstLines)) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("書き込みの記録")), c.warnsOfUnrecordedChanges) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("「見つからない行をすべて削除」")), c.saysMissingFilesStay)
        << text.toStdString();
    // The names go to the detail area, never into the text itself.
    EXPECT_FALSE(text.contains(QStringLiteral("/data/"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChangesMessageCounts,
    testing::Values(
        CountsCase{"changedOnly", 0, 2, 0, QStringLiteral("前回の読み取りから内容が変わったファイル: 2 件"), false,
                   false},
        CountsCase{
            "changedWithoutWriteAmongThem", 1, 2, 0,
            QStringLiteral("前回の読み取りから内容が変わったファイル: 3 件 (うち更新日時もサイズも前回と同じもの: "
                           "1 件)\n\n"),
            true, false},
        CountsCase{"notFoundOnly", 0, 0, 4, QStringLiteral("見つからないファイル: 4 件\n\n"), false, true},
        CountsCase{
            "everyKind", 2, 1, 1,
            QStringLiteral("前回の読み取りから内容が変わったファイル: 3 件 (うち更新日時もサイズも前回と同じもの: "
                           "2 件)\n見つからないファイル: 1 件\n\n"),
            true, true}),
    [](const testing::TestParamInfo<CountsCase>& info) { return std::string(info.param.name); });

TEST(ChangesMessage, shouldSayNothingWhenNothingChangedOrWentMissing)
{
    EXPECT_TRUE(ChangesMessageText(ChangeSummary{}).isEmpty());
    EXPECT_TRUE(ChangesDetailText(ChangeSummary{}).isEmpty());
}

// The detail text lists the without-write group first, then changed, then not found. Each group is
// headed by its count, with names one per line, a blank line between groups and no trailing
// newline. The byte that is not UTF-8 shows as \xFF, and the second check shows that an empty
// group leaves no header.
TEST(ChangesMessage, shouldNameTheFilesStrongerCasesFirst)
{
    const ChangeSummary summary{
        {QStringLiteral("/q/1"), QStringLiteral("/q/2")}, {QStringLiteral("/e/1")}, {DecodeFileName("/g/\xFF.txt")}};

    EXPECT_EQ(ChangesDetailText(summary), QStringLiteral("更新日時もサイズも同じまま内容が変わったファイル (2 件):\n"
                                                         "/q/1\n/q/2\n\n"
                                                         "内容が変わったファイル (1 件):\n/e/1\n\n"
                                                         "見つからないファイル (1 件):\n/g/\\xFF.txt"));
    EXPECT_EQ(ChangesDetailText({{}, {}, {QStringLiteral("/g/a")}}),
              QStringLiteral("見つからないファイル (1 件):\n/g/a"));
}

}  // namespace
