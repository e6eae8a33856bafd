#include "ui/VerificationResultDlg.h"

#include "checksumfile/ChecksumFileCheck.h"
#include "checksumfile/ChecksumFileVerification.h"
#include "messages/ProblemListing.h"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

const QByteArray kMd5OfAbc = "900150983cd24fb0d6963f7d28e17f72";
const QString kMd5OfAbd = QStringLiteral("4911e516e5aa21d327512e0c8b197616");

// One line of the checksum file as checked.
ChecksumFileProblem Checked(int line, ChecksumVerdict verdict, const QByteArray& name)
{
    ChecksumFileProblem checked;
    checked.entry.lineNumber = line;
    checked.entry.expected = kMd5OfAbc;
    checked.entry.name = name;
    checked.result.verdict = verdict;
    if (verdict != ChecksumVerdict::Missing && verdict != ChecksumVerdict::Unreadable)
        checked.result.actual = verdict == ChecksumVerdict::Match ? QString::fromLatin1(kMd5OfAbc) : kMd5OfAbd;
    return checked;
}

ChecksumFileMalformedLine Malformed(int line, QByteArray start)
{
    ChecksumFileMalformedLine malformed;
    malformed.lineNumber = line;
    malformed.start = std::move(start);
    return malformed;
}

// The report that a check of these lines of MD5 gives, after so many lines that matched.
ChecksumFileReport Report(int matched, const std::vector<ChecksumFileProblem>& lines,
                          std::vector<ChecksumFileMalformedLine> malformed = {})
{
    ChecksumFileDocument document;
    std::vector<ChecksumFileResult> results;
    for (int i = 0; i < matched; ++i) {
        const ChecksumFileProblem match = Checked(1000 + i, ChecksumVerdict::Match, "same-" + QByteArray::number(i));
        document.entries.push_back(match.entry);
        results.push_back(match.result);
    }
    for (const ChecksumFileProblem& line : lines) {
        document.entries.push_back(line.entry);
        results.push_back(line.result);
    }
    document.malformed = std::move(malformed);
    return AggregateChecksumResults(document, results);
}

// The listing of the report's lines that did not match, made as the check makes it.
std::shared_ptr<ProblemListing> ListingOf(const ChecksumFileReport& report)
{
    auto listing = std::make_shared<ProblemListing>();
    HandOverInLineOrder(report, *listing);
    listing->Finish();
    return listing;
}

// The dialog shown on the screen, laid out as the user sees it.
class ShownResult {
public:
    explicit ShownResult(const ChecksumFileReport& report)
        : m_dialog(report, ListingOf(report), QStringLiteral("/data/sums.md5"))
    {
        m_dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    }

    VerificationResultDlg& Dialog() { return m_dialog; }
    QLabel& Label(const char* objectName)
    {
        auto* label = m_dialog.findChild<QLabel*>(QString::fromLatin1(objectName));
        EXPECT_NE(label, nullptr) << objectName;
        return *label;
    }
    QPlainTextEdit& Problems() { return *m_dialog.findChild<QPlainTextEdit*>(QStringLiteral("problemList")); }

private:
    VerificationResultDlg m_dialog;
};

struct VerdictCase {
    const char* name;
    ChecksumFileReport report;
    QString verdict;
};

TEST(VerificationResultDlg, shouldSayTheVerdictFirstCountingEveryLineThatDidNotMatch)
{
    const VerdictCase cases[] = {
        {"allMatch", Report(3, {}), QStringLiteral("すべて一致しました")},
        {"oneMismatch", Report(2, {Checked(3, ChecksumVerdict::Mismatch, "a.txt")}),
         QStringLiteral("1 件が一致しません")},
        {"everyKind",
         Report(5,
                {Checked(1, ChecksumVerdict::Mismatch, "a.txt"), Checked(2, ChecksumVerdict::Missing, "b.txt"),
                 Checked(4, ChecksumVerdict::Unreadable, "c.txt")},
                {Malformed(3, "no checksum here"), Malformed(5, "nor here")}),
         QStringLiteral("5 件が一致しません")},
        {"onlyMalformed", Report(1, {}, {Malformed(2, "junk")}), QStringLiteral("1 件が一致しません")},
    };
    for (const VerdictCase& c : cases) {
        ShownResult shown(c.report);
        QLabel& verdict = shown.Label("verdictLabel");
        EXPECT_EQ(verdict.text(), c.verdict) << c.name;
        // Above everything else, and larger than the rest of the dialog's text.
        for (const char* other : {"checksumFileLabel", "digestLabel", "matchedCount"}) {
            EXPECT_LT(verdict.geometry().bottom(), shown.Label(other).geometry().top()) << c.name << " " << other;
            EXPECT_GT(QFontInfo(verdict.font()).pixelSize(), QFontInfo(shown.Label(other).font()).pixelSize())
                << c.name << " " << other;
        }
        // With nothing to list, no empty list stands below the counts.
        EXPECT_EQ(shown.Problems().isVisible(), c.report.problems.size() + c.report.malformed.size() > 0) << c.name;
    }
}

struct CountCase {
    const char* objectName;
    QString spoken;
};

TEST(VerificationResultDlg, shouldGiveScreenReadersEachCountWithItsName)
{
    ShownResult shown(
        Report(12,
               {Checked(1, ChecksumVerdict::Mismatch, "a.txt"), Checked(2, ChecksumVerdict::Missing, "b.txt"),
                Checked(3, ChecksumVerdict::Missing, "c.txt")},
               {Malformed(4, "junk")}));
    const CountCase cases[] = {
        {"matchedCount", QStringLiteral("一致 12")},
        {"mismatchedCount", QStringLiteral("不一致 1")},
        {"missingCount", QStringLiteral("見つからない 2")},
        {"unreadableCount", QStringLiteral("読み取れない 0")},
        {"malformedCount", QStringLiteral("形式が正しくない行 1")},
    };
    for (const CountCase& c : cases) {
        QLabel& number = shown.Label(c.objectName);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&number);
        ASSERT_NE(accessible, nullptr) << c.objectName;
        EXPECT_EQ(accessible->text(QAccessible::Name), c.spoken) << c.objectName;
        // The name beside the number is its label, for readers that follow that relation.
        const auto labelledBy = accessible->relations(QAccessible::Label);
        ASSERT_EQ(labelledBy.size(), 1) << c.objectName;
        EXPECT_EQ(labelledBy.first().first->text(QAccessible::Name), c.spoken.section(u' ', 0, 0)) << c.objectName;
    }
}

TEST(VerificationResultDlg, shouldShowTheProblemLinesInAFixedPitchFont)
{
    ShownResult shown(Report(0, {Checked(1, ChecksumVerdict::Mismatch, "a.txt")}));

    // Every letter as wide as every other: the digits of the lines stand in columns, and a narrow
    // "1" is never taken for a missing digit.
    const QFontMetricsF metrics(shown.Problems().font());
    for (const QChar c : QStringLiteral("0123456789abcdefimW"))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(u'0')) << QString(c).toStdString();
}

struct FitCase {
    const char* name;
    ChecksumFileReport report;
};

TEST(VerificationResultDlg, shouldFitALineOfNormalLengthWithoutScrollingSideways)
{
    const FitCase cases[] = {
        {"mismatch", Report(1, {Checked(12, ChecksumVerdict::Mismatch, "photos/2023/IMG_0042.jpg")})},
        {"missing", Report(1, {Checked(7, ChecksumVerdict::Missing, "documents/letters/application-2023.pdf")})},
        {"malformed", Report(1, {}, {Malformed(3, "this line is no checksum line")})},
    };
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // A mismatch's line with two MD5 checksums is some 1,000 pixels wide: a normal line on the
    // screen of a desktop, not on the small screen the window tests have by default.
    if (screen->availableGeometry().width() < 1280)
        GTEST_SKIP() << "needs a screen 1280 pixels wide (run as VerificationResultOn1920x1080)";
    for (const FitCase& c : cases) {
        ShownResult shown(c.report);
        QPlainTextEdit& problems = shown.Problems();
        EXPECT_EQ(problems.horizontalScrollBar()->maximum(), 0)
            << c.name << ": " << problems.toPlainText().toStdString() << " in " << problems.viewport()->width()
            << " px";
        EXPECT_TRUE(shown.Dialog().screen()->availableGeometry().contains(shown.Dialog().frameGeometry())) << c.name;
    }
}

TEST(VerificationResultDlg, shouldStayWithinTheScreenWhateverTheLines)
{
    std::vector<ChecksumFileProblem> problems;
    for (int line = 1; line <= 500; ++line)
        problems.push_back(Checked(line, ChecksumVerdict::Mismatch, QByteArray(200, 'x')));
    ShownResult shown(Report(0, std::move(problems)));

    const QRect available = shown.Dialog().screen()->availableGeometry();
    EXPECT_TRUE(available.contains(shown.Dialog().frameGeometry()))
        << shown.Dialog().frameGeometry().width() << "x" << shown.Dialog().frameGeometry().height();
    // The lines that do not fit scroll, the buttons stay in view.
    EXPECT_GT(shown.Problems().verticalScrollBar()->maximum(), 0);
}

}  // namespace
