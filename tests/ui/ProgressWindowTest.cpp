#include "ui/ProgressWindow.h"

#include "engine/WorkProgress.h"
#include "platform/FileSystemPath.h"
#include "tests/support/NamedRows.h"
#include "ui/AppIcon.h"
#include "ui/ProgressText.h"

#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

struct SizeCase {
    const char* name;
    std::uint64_t bytes;
    const char* text;
};

class ProgressTextSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ProgressTextSize, shouldNameTheUnitAndGroupTheDigits)
{
    EXPECT_EQ(FormatByteSize(GetParam().bytes).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProgressTextSize,
    ::testing::Values(SizeCase{"nothing", 0, "0 バイト"}, SizeCase{"justBelowAKibibyte", 1023, "1,023 バイト"},
                      SizeCase{"oneKibibyte", 1024, "1.0 KiB"}, SizeCase{"oneAndAHalfKibibytes", 1536, "1.5 KiB"},
                      SizeCase{"oneMebibyte", 1024 * 1024, "1,024.0 KiB"},
                      SizeCase{"tenMebibytes", 10 * 1024 * 1024, "10.0 MiB"},
                      SizeCase{"thousandsOfMebibytes", 1234 * 1024 * 1024ULL + 512 * 1024, "1,234.5 MiB"},
                      SizeCase{"twentyGibibytes", 20ULL * 1024 * 1024 * 1024, "20.0 GiB"},
                      SizeCase{"largestSize", UINT64_MAX, "16,777,216.0 TiB"}),
    RowName());

struct EstimateCase {
    const char* name;
    std::uint64_t done;
    std::uint64_t total;
    std::int64_t elapsedMilliseconds;
    std::optional<std::int64_t> seconds;
};

class ProgressTextEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(ProgressTextEstimate, shouldEstimateFromThePaceSoFar)
{
    const EstimateCase& c = GetParam();
    EXPECT_EQ(EstimateSecondsLeft(c.done, c.total, c.elapsedMilliseconds), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgressTextEstimate,
                         ::testing::Values(EstimateCase{"halfDoneInTwoSeconds", 50, 100, 2000, 2},
                                           EstimateCase{"aQuarterDoneInThreeSeconds", 25, 100, 3000, 9},
                                           EstimateCase{"restRoundedUp", 3, 4, 1000, 1},
                                           EstimateCase{"nothingReadYet", 0, 100, 5000, std::nullopt},
                                           EstimateCase{"tooSoonToTell", 50, 100, 999, std::nullopt},
                                           EstimateCase{"allDone", 100, 100, 5000, std::nullopt},
                                           EstimateCase{"nothingToRead", 0, 0, 5000, std::nullopt}),
                         RowName());

struct TimeLeftCase {
    const char* name;
    std::int64_t seconds;
    const char* text;
};

class ProgressTextTimeLeft : public ::testing::TestWithParam<TimeLeftCase> {};

TEST_P(ProgressTextTimeLeft, shouldSayTheTimeInTheLargestFittingUnits)
{
    EXPECT_EQ(FormatTimeLeft(GetParam().seconds).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgressTextTimeLeft,
                         ::testing::Values(TimeLeftCase{"seconds", 5, "残り約 5 秒"},
                                           TimeLeftCase{"justBelowAMinute", 59, "残り約 59 秒"},
                                           TimeLeftCase{"minutesAndSeconds", 125, "残り約 2 分 05 秒"},
                                           TimeLeftCase{"hoursAndMinutes", 3720, "残り約 1 時間 02 分"}),
                         RowName());

TEST(ProgressWindowTest, shouldShowTheShareOfBytesTheSizesAndTheProgramsIcon)
{
    WorkProgress progress;
    progress.m_filesTotal = 4;
    progress.m_filesDone = 1;
    progress.m_bytesTotal = 4ULL * 1024 * 1024 * 1024;
    progress.m_bytesTotalKnown = true;
    progress.m_reads.bytesRead = 1024ULL * 1024 * 1024;
    ProgressWindow window(progress, QStringLiteral("再計算中"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto* bar = window.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isTextVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("25%"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("progressCounts"))->text(),
              QStringLiteral("1 / 4 ファイル　1,024.0 MiB / 4,096.0 MiB"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("progressHeading"))->text(),
              QStringLiteral("MD5 チェックサムを計算しています..."));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("再計算中"));
    EXPECT_EQ(window.windowIcon().pixmap(32).toImage(), LoadAppIcon().pixmap(32).toImage());
}

// While the sizes are still gathered, a share of the bytes read so far would run ahead of the work:
// the bar only moves, and no total, share or time left is told, until every size is in.
TEST(ProgressWindowTest, shouldTellNoShareBeforeEverySizeIsKnown)
{
    WorkProgress progress;
    progress.m_filesTotal = 2;
    progress.m_bytesTotal = 2048;
    progress.m_reads.bytesRead = 2048;
    progress.SetDigests({DigestKind::Blake2b512, DigestKind::Sha512, DigestKind::Blake2b512});
    ProgressWindow window(progress, QStringLiteral("計算中"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto* bar = window.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    const auto* counts = window.findChild<QLabel*>(QStringLiteral("progressCounts"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 0) << "the bar shows a share";
    EXPECT_EQ(counts->text(), QStringLiteral("0 / 2 ファイル　2.0 KiB"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("progressHeading"))->text(),
              QStringLiteral("SHA-512、BLAKE2b-512 チェックサムを計算しています..."));

    progress.m_bytesTotal = 4096;
    progress.m_bytesTotalKnown = true;
    window.Update();
    EXPECT_EQ(bar->text(), QStringLiteral("50%"));
    EXPECT_EQ(counts->text(), QStringLiteral("0 / 2 ファイル　2.0 KiB / 4.0 KiB"));
}

// The text of the progress window's line for the file being read.
QString ShownFileLine(const QString& path)
{
    WorkProgress progress;
    progress.SetCurrentFile(path);
    ProgressWindow window(progress, QStringLiteral("検証中"));
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return window.findChild<QLabel*>(QStringLiteral("progressFile"))->text();
}

// The line as the window shows the file: set apart from the words around it.
QString FileLineOf(const QString& shown)
{
    return QStringLiteral("読み込み中: \u2068") + shown + QStringLiteral("\u2069");
}

struct ShownPathCase {
    const char* name;
    QString path;
    QString shown;  // between the isolate marks after "読み込み中: "
};

class ProgressWindowPath : public ::testing::TestWithParam<ShownPathCase> {};

// The file being read is named as names are shown: set apart, with what would hide or reorder it
// made visible, and only its ends when it is long, so that a path of any length is laid out at
// every refresh in the time of a short one.
TEST_P(ProgressWindowPath, shouldNameTheFileBeingReadAsNamesAreShownAtMost200CharactersAtEachEnd)
{
    EXPECT_EQ(ShownFileLine(GetParam().path), FileLineOf(GetParam().shown));
}

const QString kEmoji = QStringLiteral("😀");

INSTANTIATE_TEST_SUITE_P(
    Rows, ProgressWindowPath,
    ::testing::Values(
        ShownPathCase{"shortPathWhole", QStringLiteral("/data/a.txt"), QStringLiteral("/data/a.txt")},
        ShownPathCase{"reversedMadeVisible", QStringLiteral("/a/\u202Egpj.exe"), QStringLiteral("/a/\\u202Egpj.exe")},
        ShownPathCase{"pathOf400Whole", QStringLiteral("/") + QString(399, u'x'),
                      QStringLiteral("/") + QString(399, u'x')},
        ShownPathCase{"pathOf401Cut", QStringLiteral("/") + QString(394, u'x') + QStringLiteral("/a.txt"),
                      QStringLiteral("/") + QString(199, u'x') + QStringLiteral("…") + QString(194, u'x') +
                          QStringLiteral("/a.txt")},
        ShownPathCase{"separatorAfterTheCutMadeVisible", QString(1'000'000, u'x') + QStringLiteral("\u2028end"),
                      QString(200, u'x') + QStringLiteral("…") + QString(196, u'x') + QStringLiteral("\\u2028end")},
        // Both cuts fall inside a character of two code units: neither end shows half of it.
        ShownPathCase{"cutsBesideCharactersOfTwoUnits", QString(11, u'a') + kEmoji.repeated(200) + QStringLiteral("b"),
                      QString(11, u'a') + kEmoji.repeated(94) + QStringLiteral("…") + kEmoji.repeated(99) +
                          QStringLiteral("b")},
        ShownPathCase{"rawBytesShownAfterTheCut", QString(500, u'x') + DecodeFileName(QByteArray("\xFF.txt")),
                      QString(200, u'x') + QStringLiteral("…") + QString(195, u'x') + QStringLiteral("\\xFF.txt")},
        // A byte that is not UTF-8 is one unit, never half of a character.
        ShownPathCase{"rawByteAtTheCutKept",
                      QString(201, u'x') + DecodeFileName(QByteArray("\xFF")) + QString(199, u'x'),
                      QString(200, u'x') + QStringLiteral("…\\xFF") + QString(199, u'x')}),
    RowName());

// A checksum file may name a file of any length: a name of ten million characters once kept the
// window's thread laying out its line for minutes.
TEST(ProgressWindowTest, shouldShowTheEndsOfAPathOfTenMillionCharacters)
{
    const QString path = QStringLiteral("/") + QString(10'000'000, u'x') + QStringLiteral("/a.txt");
    EXPECT_EQ(ShownFileLine(path), FileLineOf(QStringLiteral("/") + QString(199, u'x') + QStringLiteral("…") +
                                              QString(194, u'x') + QStringLiteral("/a.txt")));
}

TEST(ProgressWindowTest, shouldShowTheTimeLeftOnceItCanBeTold)
{
    WorkProgress progress;
    progress.m_bytesTotal = 1000;
    progress.m_bytesTotalKnown = true;
    progress.m_reads.bytesRead = 500;
    ProgressWindow window(progress, QStringLiteral("追加中"));
    const auto* timeLeft = window.findChild<QLabel*>(QStringLiteral("progressTimeLeft"));
    ASSERT_NE(timeLeft, nullptr);
    EXPECT_TRUE(timeLeft->text().isEmpty()) << "told before a second had passed";

    // Half the bytes in about a second or more: the rest takes about as long again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            window.Update();
            return !timeLeft->text().isEmpty();
        },
        10000));
    EXPECT_TRUE(timeLeft->text().startsWith(QStringLiteral("残り約 "))) << timeLeft->text().toStdString();
}

}  // namespace
