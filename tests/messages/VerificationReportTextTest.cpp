/*
 * Checks how a checksum-file report becomes the lines a user sees. Problems and malformed lines
 * are handed to a ProblemListing in line order, and each one becomes a line number, a verdict, the
 * isolated name and any detail. Finish comes before the shown lines, the pieces or the saved file
 * are read. Names are escaped and cut so that each problem stays on one line. A listing with a
 * limit shows only its first lines plus a count of the rest, while SaveAs writes every line.
 */
#include "messages/VerificationReportText.h"
#include "messages/ProblemListing.h"

#include "checksumfile/ChecksumFileCheck.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cerrno>

namespace {

// Fills only what every problem line needs, with a fixed expected digest; the actual digest and
// the error stay default, so a test that needs them sets them on the returned copy.
ChecksumFileProblem Problem(int line, QByteArray name, ChecksumVerdict verdict)
{
    ChecksumFileProblem problem;
    problem.entry.lineNumber = line;
    problem.entry.expected = "900150983cd24fb0d6963f7d28e17f72";
    problem.entry.name = std::move(name);
    problem.result.verdict = verdict;
    return problem;
}

// A name or a line as a problem line shows it: set apart from the text around it.
QString Isolated(const QString& shown)
{
    // U+2068 and U+2069 are Unicode's first-strong isolate and pop directional isolate, so
    // right-to-left characters in a name cannot reorder the line number and verdict around it.
    return QChar(0x2068) + shown + QChar(0x2069);
}

QStringList LinesOf(const ChecksumFileReport& report)
{
    ProblemListing listing;
    HandOverInLineOrder(report, listing);
    listing.Finish();
    return listing.Shown();
}

TEST(ProblemLines, shouldMergeProblemsAndMalformedLinesByLineNumber)
{
    ChecksumFileReport report;
    ChecksumFileProblem mismatch = Problem(4, "b.txt", ChecksumVerdict::Mismatch);
    mismatch.result.actual = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
    ChecksumFileProblem locked = Problem(7, "locked.txt", ChecksumVerdict::Unreadable);
    locked.result.error =
        CFileException(CFileException::sharingViolation, EWOULDBLOCK, QStringLiteral("/d/locked.txt"));
    report.problems = {Problem(1, "gone.txt", ChecksumVerdict::Missing), mismatch, locked};
    report.malformed = {{2, LineFault::Malformed, "not a line", false},
                        {9, LineFault::AmbiguousDigest, QByteArray(128, 'a') + "  x", false}};

    EXPECT_EQ(
        LinesOf(report),
        QStringList({QStringLiteral("1 行目  見つからない  ") + Isolated(QStringLiteral("gone.txt")),
                     QStringLiteral("2 行目  形式が正しくない行  ") + Isolated(QStringLiteral("not a line")),
                     QStringLiteral("4 行目  不一致  ") + Isolated(QStringLiteral("b.txt")) +
                         QStringLiteral("  (MD5, チェックサムファイル: "
                                        "900150983cd24fb0d6963f7d28e17f72, 実際: 0cc175b9c0f1b6a831c399e269772661)"),
                     QStringLiteral("7 行目  読み取れない  ") + Isolated(QStringLiteral("locked.txt")) +
                         QStringLiteral("  (ファイル ") + Isolated(QStringLiteral("/d/locked.txt")) +
                         QStringLiteral(" は他のプログラムが使用中のため、開けません。)"),
                     QStringLiteral("9 行目  SHA-512 か BLAKE2b-512 か決められない行  ") +
                         Isolated(QString(120, u'a') + QStringLiteral("…"))}));
}

struct ShownLineCase {
    const char* name;
    QByteArray fileName;
    QString shown;
};

// Names of any length stay on one line and show what they hide; a cut never falls inside an escape.
TEST(ProblemLines, shouldCutLongNamesAndShowWhatANameHides)
{
    // The 300-byte name keeps 120 units and an ellipsis, and a line break or a non-UTF-8 byte
    // appears as a backslash escape; in the last case the escape after 118 units does not fit in
    // the 120, so it is dropped whole.
    const ShownLineCase cases[] = {
        {"long", QByteArray(300, 'n'), QString(120, u'n') + QStringLiteral("…")},
        {"lineBreakAndByte", "a\nb\xFF", QStringLiteral("a\\nb\\xFF")},
        // "…  9 行目  一致  good.iso" on a line of its own would read as a line of the result.
        {"forgedLine", "x\xE2\x80\xA8 9 \xE8\xA1\x8C\xE7\x9B\xAE  \xE4\xB8\x80\xE8\x87\xB4  good.iso",
         QStringLiteral("x\\u2028 9 行目  一致  good.iso")},
        {"reversedRest", "\xE2\x80\xAEosi.a", QStringLiteral("\\u202Eosi.a")},
        {"escapeAtTheCut", QByteArray(118, 'n') + "\xE2\x80\x8B" + "tail", QString(118, u'n') + QStringLiteral("…")},
    };
    for (const ShownLineCase& c : cases) {
        ChecksumFileReport report;
        report.problems = {Problem(1, c.fileName, ChecksumVerdict::Missing)};
        const QStringList lines = LinesOf(report);
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_EQ(lines[0], QStringLiteral("1 行目  見つからない  ") + Isolated(c.shown)) << c.name;
    }
}

// However many lines did not match, the listing holds the first ones as text and keeps every one
// for the save.
TEST(ProblemListing, shouldShowTheFirstLinesAndSaveThemAll)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kLines = 25;
    ProblemListing listing(10);
    for (int line = 1; line <= kLines; ++line)
        listing.Add(Problem(line, "f" + QByteArray::number(line), ChecksumVerdict::Missing));
    listing.Finish();

    EXPECT_EQ(listing.Count(), kLines);
    EXPECT_EQ(listing.NotShown(), kLines - 10);
    EXPECT_EQ(listing.Shown().size(), 10);
    EXPECT_EQ(listing.ShownPieces().size(), 1);
    // Joining the pieces and splitting on line breaks gives 11 lines: the 10 shown and a last one
    // counting the 15 not shown, which Shown itself leaves out.
    const QStringList shown = listing.ShownPieces().join(u'\n').split(u'\n');
    ASSERT_EQ(shown.size(), 11);
    EXPECT_EQ(shown[9], QStringLiteral("10 行目  見つからない  ") + Isolated(QStringLiteral("f10")));
    EXPECT_TRUE(shown[10].startsWith(QStringLiteral("…ほか 15 行"))) << shown[10].toStdString();

    // A long list is shown in pieces, which together are its lines.
    ProblemListing longer;
    // Two whole pieces and half of one.
    const qsizetype longLines = 2 * ProblemListing::kLinesPerPiece + ProblemListing::kLinesPerPiece / 2;
    for (int line = 1; line <= longLines; ++line)
        longer.Add(Problem(line, "g" + QByteArray::number(line), ChecksumVerdict::Missing));
    longer.Finish();
    ASSERT_EQ(longer.ShownPieces().size(), 3);
    EXPECT_EQ(longer.ShownPieces()[1].count(u'\n'), ProblemListing::kLinesPerPiece - 1);
    // The two are equal only because the default listing shows all of these lines and adds no
    // count line, unlike the 10-line listing above.
    EXPECT_EQ(longer.ShownPieces().join(u'\n'), longer.Shown().join(u'\n'));

    const QString saved = dir.filePath(QStringLiteral("all.txt"));
    listing.SaveAs(saved);
    const QStringList all = QString::fromUtf8(ReadFile(saved)).split(u'\n');
    // Each of the 25 saved lines ends in a line break, so the split gives 26 parts with an empty
    // last one.
    ASSERT_EQ(all.size(), kLines + 1);
    EXPECT_EQ(all[0], QStringLiteral("1 行目  見つからない  ") + Isolated(QStringLiteral("f1")));
    EXPECT_EQ(all[kLines - 1], QStringLiteral("25 行目  見つからない  ") + Isolated(QStringLiteral("f25")));
    EXPECT_EQ(all[kLines], QString());
}

}  // namespace
