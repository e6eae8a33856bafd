#include "messages/VerificationReportText.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cerrno>

namespace {

ChecksumFileProblem Problem(int line, QByteArray name, ChecksumVerdict verdict)
{
    ChecksumFileProblem problem;
    problem.entry.lineNumber = line;
    problem.entry.expected = "900150983cd24fb0d6963f7d28e17f72";
    problem.entry.name = std::move(name);
    problem.result.verdict = verdict;
    return problem;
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

    EXPECT_EQ(ProblemLines(report),
              QStringList({QStringLiteral("1 行目  見つからない  gone.txt"),
                           QStringLiteral("2 行目  形式が正しくない行  not a line"),
                           QStringLiteral("4 行目  不一致  b.txt  (MD5, チェックサムファイル: "
                                          "900150983cd24fb0d6963f7d28e17f72, 実際: 0cc175b9c0f1b6a831c399e269772661)"),
                           QStringLiteral("7 行目  読み取れない  locked.txt  (ファイル /d/locked.txt は他のプログラムが"
                                          "使用中のため、開けません。)"),
                           QStringLiteral("9 行目  SHA-512 か BLAKE2b-512 か決められない行  ") + QString(120, u'a') +
                               QStringLiteral("…")}));
}

TEST(ProblemLines, shouldCutLongNamesAndShowLineBreaksAndOddBytes)
{
    ChecksumFileReport report;
    report.problems = {Problem(1, QByteArray(300, 'n'), ChecksumVerdict::Missing),
                       Problem(2, "a\nb\xFF", ChecksumVerdict::Missing)};
    const QStringList lines = ProblemLines(report);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("1 行目  見つからない  ") + QString(120, u'n') + QStringLiteral("…"));
    EXPECT_EQ(lines[1], QStringLiteral("2 行目  見つからない  a\\nb\\xFF"));
}

}  // namespace
