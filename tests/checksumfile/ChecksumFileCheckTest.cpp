#include "checksumfile/ChecksumFileCheck.h"

#include "checksumfile/ChecksumFile.h"
#include "engine/WorkProgress.h"
#include "platform/CFileException.h"
#include "tests/checksumfile/ChecksumFileTestSupport.h"
#include "tests/support/Md5Vectors.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>
#include <vector>

namespace {

// What a check handed on, and when: the files the progress had counted as done at each line.
class RecordedLines : public ChecksumFileLines {
public:
    explicit RecordedLines(const WorkProgress& progress) : m_progress(progress) {}

    void Add(const ChecksumFileProblem& problem) override
    {
        lineNumbers.push_back(problem.entry.lineNumber);
        verdicts.push_back(problem.result.verdict);
        filesDoneAt.push_back(m_progress.m_filesDone.load());
    }
    void Add(const ChecksumFileMalformedLine& line) override
    {
        lineNumbers.push_back(line.lineNumber);
        verdicts.push_back(std::nullopt);
        filesDoneAt.push_back(m_progress.m_filesDone.load());
    }

    std::vector<int> lineNumbers;
    std::vector<std::optional<ChecksumVerdict>> verdicts;  // none for a line that names no file
    std::vector<int> filesDoneAt;

private:
    const WorkProgress& m_progress;
};

class ChecksumFileCheckTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A checksum file of lines that match, differ, name missing files and name none, in turn.
    QString MakeChecksumFile(int lines)
    {
        WriteFile(m_dir.filePath(QStringLiteral("abc")), "abc");
        QByteArray content = "# made for the test\n";
        for (int line = 0; line < lines; ++line) {
            switch (line % 4) {
            case 0:
                content += kMd5OfAbc.toLatin1() + "  abc\n";
                break;
            case 1:
                content += kMd5OfA.toLatin1() + "  abc\n";
                break;
            case 2:
                content += kMd5OfAbc.toLatin1() + "  gone" + QByteArray::number(line) + '\n';
                break;
            default:
                content += "no checksum here\n";
                break;
            }
        }
        const QString path = m_dir.filePath(QStringLiteral("sums.md5"));
        WriteFile(path, content);
        return path;
    }

    ScratchDir m_dir;
};

// Checked a few lines at a time, a file gives what it gives read and checked whole: the same counts,
// and every line that did not match handed on once, in the file's order.
TEST_F(ChecksumFileCheckTest, shouldGiveWhatTheWholeFileGivesWhateverTheRun)
{
    const QString sums = MakeChecksumFile(41);
    const ChecksumFileDocument document = ReadChecksumFile(sums);
    const ChecksumFileReport whole = VerifyChecksumDocument(document, ChecksumFileBaseDirectory(sums));

    for (const std::size_t linesAtOnce : {std::size_t{1}, std::size_t{3}, std::size_t{16}, kLinesCheckedAtOnce}) {
        WorkProgress progress;
        RecordedLines lines(progress);
        const ChecksumFileCheck check = CheckChecksumFile(sums, progress, lines, linesAtOnce);

        EXPECT_FALSE(check.tooLarge) << linesAtOnce;
        EXPECT_EQ(check.report.matched, whole.matched) << linesAtOnce;
        EXPECT_EQ(check.report.mismatched, whole.mismatched) << linesAtOnce;
        EXPECT_EQ(check.report.missing, whole.missing) << linesAtOnce;
        EXPECT_EQ(check.report.malformedLines.count, whole.malformedLines.count) << linesAtOnce;
        EXPECT_EQ(check.report.malformedLines.first, whole.malformedLines.first) << linesAtOnce;
        EXPECT_EQ(check.report.digests, whole.digests) << linesAtOnce;
        EXPECT_EQ(check.report.NotMatched(), whole.NotMatched()) << linesAtOnce;
        EXPECT_TRUE(check.report.problems.empty()) << linesAtOnce;
        EXPECT_TRUE(check.report.malformed.empty()) << linesAtOnce;

        WorkProgress unused;
        RecordedLines expected(unused);
        HandOverInLineOrder(whole, expected);
        EXPECT_EQ(lines.lineNumbers, expected.lineNumbers) << linesAtOnce;
        EXPECT_EQ(lines.verdicts, expected.verdicts) << linesAtOnce;
        EXPECT_EQ(progress.m_filesTotal.load(), whole.Entries()) << linesAtOnce;
        EXPECT_EQ(progress.m_filesDone.load(), whole.Entries()) << linesAtOnce;
    }
}

// The check keeps no line longer than its run: each is handed on before the files of later runs are
// read, so what it holds does not grow with the file.
TEST_F(ChecksumFileCheckTest, shouldHandOnEachRunsLinesBeforeReadingTheNext)
{
    const QString sums = MakeChecksumFile(40);
    WorkProgress progress;
    RecordedLines lines(progress);

    const ChecksumFileCheck check = CheckChecksumFile(sums, progress, lines, 4);

    ASSERT_EQ(check.report.Entries(), 30);
    ASSERT_FALSE(lines.lineNumbers.empty());
    for (std::size_t i = 0; i < lines.lineNumbers.size(); ++i) {
        // Line n (from 2, after the comment) is in run (n - 2) / 4, whose files are the first
        // 3 * (run + 1) read: at most that many are done when it is handed on.
        const int run = (lines.lineNumbers[i] - 2) / 4;
        EXPECT_LE(lines.filesDoneAt[i], 3 * (run + 1)) << "line " << lines.lineNumbers[i];
    }
    EXPECT_LT(lines.filesDoneAt.front(), lines.filesDoneAt.back());
}

TEST_F(ChecksumFileCheckTest, shouldStopAtACancelAndRefuseAFileAboveTheLimit)
{
    const QString sums = MakeChecksumFile(8);
    WorkProgress cancelled;
    cancelled.Cancel();
    RecordedLines none(cancelled);
    try {
        static_cast<void>(CheckChecksumFile(sums, cancelled, none, 2));
        ADD_FAILURE() << "no cancel";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::cancelled);
    }

    const QString large = m_dir.filePath(QStringLiteral("large.md5"));
    WriteFile(large, "#");
    // Sparse: the size is all that counts.
    ASSERT_TRUE(QFile::resize(large, static_cast<qint64>(kChecksumFileSizeLimit) + 1));
    WorkProgress progress;
    RecordedLines lines(progress);
    const ChecksumFileCheck check = CheckChecksumFile(large, progress, lines);
    EXPECT_TRUE(check.tooLarge);
    EXPECT_EQ(check.report.Entries(), 0);
    EXPECT_TRUE(lines.lineNumbers.empty());
}

}  // namespace
