/*
 * Checks checksum-file entries from path resolution to verdict. Names resolve against the checksum
 * file's folder. Each entry yields a verdict, an optional OS error and, only after a read, an
 * actual hex digest. A checksum file read from disk gives counts, problems in line order and
 * malformed lines. One test checks the whole document on one thread, then checks every entry on
 * its own thread via std::async, reassembles the results in entry order and expects
 * AggregateChecksumResults to report the same.
 */
#include "checksumfile/Md5SumVerification.h"

#include "platform/FileSystemPath.h"
#include "tests/checksumfile/ChecksumFileTestSupport.h"
#include "tests/support/CurrentDirectory.h"
#include "tests/support/ExclusiveLock.h"
#include "tests/support/Md5Vectors.h"
#include "tests/support/Md5sumTool.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {


// The folder of "all.md5" is "." and of "/all.md5" is "/". Names are joined without normalising,
// so "../a.txt" stays as written, "/etc/a.txt" ignores the base, and "" yields "".
TEST(Md5SumPathsTest, shouldResolveRelativeNamesInTheChecksumFilesFolder)
{
    const struct {
        const char* checksumFile;
        const char* base;
    } bases[] = {
        {"/srv/sums/all.md5", "/srv/sums"},
        {"/all.md5", "/"},
        {"all.md5", "."},
        {"sums/all.md5", "sums"},
    };
    for (const auto& c : bases)
        EXPECT_EQ(ChecksumFileBaseDirectory(QString::fromUtf8(c.checksumFile)).toStdString(), c.base) << c.checksumFile;

    const struct {
        const char* name;
        const char* base;
        const char* resolved;
    } names[] = {
        {"a.txt", "/srv/sums", "/srv/sums/a.txt"},
        {"sub/a.txt", "/srv/sums", "/srv/sums/sub/a.txt"},
        {"../a.txt", "/srv/sums", "/srv/sums/../a.txt"},
        {"/etc/a.txt", "/srv/sums", "/etc/a.txt"},
        {"a.txt", "/", "/a.txt"},
        {" a.txt", "/srv", "/srv/ a.txt"},
        {"", "/srv", ""},
    };
    for (const auto& c : names) {
        EXPECT_EQ(ResolveChecksumFilePath(QString::fromUtf8(c.name), QString::fromUtf8(c.base)).toStdString(), c.resolved)
            << c.name;
    }
}

// The fixture gives every test its own scratch folder and a separate temporary folder that later
// becomes the current directory, so a relative name read from the wrong place sees other contents.
class Md5SumVerificationTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_elsewhere.isValid());
    }

    QString Make(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        WriteFile(path, content);
        return path;
    }

    // The function keeps one line counter for all tests of the fixture, so every entry built gets
    // a distinct, rising line number; EncodeFileName lets a name carrying raw bytes reach the disk
    // intact.
    static ChecksumFileEntry EntryFor(const QString& name, const QString& expected)
    {
        static int line = 0;
        return ChecksumFileEntry{++line, DigestKind::Md5, expected.toLatin1(), EncodeFileName(name), false};
    }

    ScratchDir m_dir;
    QTemporaryDir m_elsewhere;
};

struct VerdictCase {
    const char* name;
    QString entryName;
    QString expected;
    ChecksumVerdict verdict;
    long osError; // of the error carried, 0 for none
};

TEST_F(Md5SumVerificationTest, shouldTellMatchMismatchMissingAndUnreadableApart)
{
    Make(QStringLiteral("abc.txt"), "abc");
    Make(QStringLiteral("changed.txt"), "abd");
    Make(QStringLiteral("日本語 名前.txt"), "abc");
    Make(QStringLiteral("locked.txt"), "abc");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    // Held for the whole test, the lock makes reading locked.txt fail with EWOULDBLOCK, which is
    // Unreadable, not Missing.
    const ExclusiveLock lock(m_dir.filePath(QStringLiteral("locked.txt")));

    // A file used as a folder on the way gives ENOTDIR and Missing, a real folder gives EISDIR and
    // Unreadable, and an empty name gives ENOENT.
    const VerdictCase cases[] = {
        {"match", QStringLiteral("abc.txt"), kMd5OfAbc, ChecksumVerdict::Match, 0},
        {"matchUpperCase", QStringLiteral("abc.txt"), kMd5OfAbc.toUpper(), ChecksumVerdict::Match, 0},
        {"matchAbsolute", m_dir.filePath(QStringLiteral("abc.txt")), kMd5OfAbc, ChecksumVerdict::Match, 0},
        {"matchJapanese", QStringLiteral("日本語 名前.txt"), kMd5OfAbc, ChecksumVerdict::Match, 0},
        {"changed", QStringLiteral("changed.txt"), kMd5OfAbc, ChecksumVerdict::Mismatch, 0},
        {"missing", QStringLiteral("gone.txt"), kMd5OfAbc, ChecksumVerdict::Missing, ENOENT},
        {"missingFolderOnTheWay", QStringLiteral("abc.txt/inner"), kMd5OfAbc, ChecksumVerdict::Missing, ENOTDIR},
        {"emptyName", QString(), kMd5OfAbc, ChecksumVerdict::Missing, ENOENT},
        {"folder", QStringLiteral("folder"), kMd5OfAbc, ChecksumVerdict::Unreadable, EISDIR},
        {"lockedByAnotherProgram", QStringLiteral("locked.txt"), kMd5OfAbc, ChecksumVerdict::Unreadable, EWOULDBLOCK},
    };
    // The current folder holds a file of the same name with other bytes: relative names must not be
    // read from there.
    WriteFile(m_elsewhere.filePath(QStringLiteral("changed.txt")), "abc");
    const CurrentDirectory current(m_elsewhere.path());

    for (const VerdictCase& c : cases) {
        const ChecksumFileResult result = VerifyChecksumEntry(EntryFor(c.entryName, c.expected), m_dir.path());
        EXPECT_EQ(result.verdict, c.verdict) << c.name;
        EXPECT_EQ(result.error.has_value(), c.osError != 0) << c.name;
        if (result.error) {
            EXPECT_EQ(result.error->m_lOsError, c.osError) << c.name;
        }
        // An actual digest exists exactly for the verdicts that come from reading the file.
        const bool read = c.verdict == ChecksumVerdict::Match || c.verdict == ChecksumVerdict::Mismatch;
        EXPECT_EQ(result.actual.isEmpty(), !read) << c.name;
    }
}

TEST_F(Md5SumVerificationTest, shouldFindANameThatIsNotUtf8)
{
    // fromUtf8 does not preserve these bytes, so the file is written under the raw bytes.
    const QByteArray name = "sjis-\x93\xFA\x96\x7B.txt";
    md5sumtool::WriteRawNamedFile(QFile::encodeName(m_dir.path()) + '/' + name, "abc");
    // HoldsRawBytes confirms the decoded name still carries the exact bytes, which EncodeFileName
    // restores when the entry is built.
    const QString decoded = DecodeFileName(name);
    ASSERT_TRUE(HoldsRawBytes(decoded));

    EXPECT_EQ(VerifyChecksumEntry(EntryFor(decoded, kMd5OfAbc), m_dir.path()).verdict, ChecksumVerdict::Match);
    // The same name read as text would name another file.
    EXPECT_EQ(VerifyChecksumEntry(EntryFor(QString::fromUtf8(name), kMd5OfAbc), m_dir.path()).verdict,
              ChecksumVerdict::Missing);
}

TEST_F(Md5SumVerificationTest, shouldTellAFileThatItsUserMayNotReadAsUnreadable)
{
    // Permission bits do not stop the superuser, so there is no EACCES to observe.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    const QString path = Make(QStringLiteral("secret.txt"), "abc");
    // With only the owner's write bit, the open for reading fails with EACCES although the file
    // exists.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));

    const ChecksumFileResult result = VerifyChecksumEntry(EntryFor(QStringLiteral("secret.txt"), kMd5OfAbc), m_dir.path());

    EXPECT_EQ(result.verdict, ChecksumVerdict::Unreadable);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->m_lOsError, EACCES);
}

TEST_F(Md5SumVerificationTest, shouldGiveTheSameResultsWhenEntriesAreCheckedOnSeveralThreads)
{
    ChecksumFileDocument document;
    // Files exist except for i%4==3. Entries with i%4==1 expect the MD5 of "abc", which none of
    // these contents equals, and the rest start without an expected digest.
    for (int i = 0; i < 24; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        if (i % 4 != 3)
            Make(name, QByteArray(1000 * i + 1, static_cast<char>('a' + i % 3)));
        document.entries.push_back(EntryFor(name, i % 4 == 1 ? kMd5OfAbc : QString()));
    }
    // An existing file gets its own MD5 and a missing one the MD5 of empty input, giving 12
    // matches, six mismatches for i%4==1 and six Missing for i%4==3.
    for (ChecksumFileEntry& entry : document.entries) {
        if (entry.expected.isEmpty() && QFile::exists(m_dir.filePath(entry.Path()))) {
            entry.expected = Md5OfFile(m_dir.filePath(entry.Path())).toLatin1();
        } else if (entry.expected.isEmpty()) {
            entry.expected = kMd5OfEmpty.toLatin1();
        }
    }
    const ChecksumFileReport sequential = VerifyChecksumDocument(document, m_dir.path());

    std::vector<std::future<ChecksumFileResult>> futures;
    // Futures start from the last entry back, so finishing order need not follow entry order. Each
    // lambda owns copies of its entry and base path, and VerifyChecksumEntry builds its own
    // document and WorkProgress.
    for (auto it = document.entries.rbegin(); it != document.entries.rend(); ++it) {
        futures.push_back(std::async(std::launch::async,
                                     [entry = *it, base = m_dir.path()] { return VerifyChecksumEntry(entry, base); }));
    }
    std::vector<ChecksumFileResult> results(document.entries.size());
    // futures[i] belongs to entry size-1-i, so with 24 entries futures[0] fills results[23] and
    // the entries come back in order.
    for (std::size_t i = 0; i < futures.size(); ++i)
        results[results.size() - 1 - i] = futures[i].get();
    // Results gathered outside VerifyChecksumDocument must aggregate to the same counts and to
    // problems equal by line number, verdict and actual digest.
    const ChecksumFileReport parallel = AggregateChecksumResults(document, results);

    EXPECT_EQ(sequential.matched, 12);
    EXPECT_EQ(sequential.mismatched, 6);
    EXPECT_EQ(sequential.missing, 6);
    EXPECT_EQ(parallel.matched, sequential.matched);
    EXPECT_EQ(parallel.mismatched, sequential.mismatched);
    EXPECT_EQ(parallel.missing, sequential.missing);
    EXPECT_EQ(parallel.unreadable, sequential.unreadable);
    ASSERT_EQ(parallel.problems.size(), sequential.problems.size());
    for (std::size_t i = 0; i < parallel.problems.size(); ++i) {
        EXPECT_EQ(parallel.problems[i].entry.lineNumber, sequential.problems[i].entry.lineNumber);
        EXPECT_EQ(parallel.problems[i].result.verdict, sequential.problems[i].result.verdict);
        EXPECT_EQ(parallel.problems[i].result.actual, sequential.problems[i].result.actual);
    }
}

TEST_F(Md5SumVerificationTest, shouldReportEveryProblemInTheFilesOrderWithTheMalformedLines)
{
    Make(QStringLiteral("a"), "abc");
    Make(QStringLiteral("b"), "a");
    const QString sums = Make(QStringLiteral("sums.md5"),
                              "junk\n" + kMd5OfAbc.toLatin1() + "  a\n" + kMd5OfAbc.toLatin1() + "  b\n# note\n" +
                                  kMd5OfAbc.toLatin1() + "  c\nMD5 (a) = " + kMd5OfAbc.toLatin1() + "\n\nmore junk\n");

    const ChecksumFileDocument document = ReadChecksumFile(sums);
    // The checksum file's folder is the scratch folder, so "a" and "b" resolve to the files made
    // above.
    const ChecksumFileReport report = VerifyChecksumDocument(document, ChecksumFileBaseDirectory(sums));

    EXPECT_EQ(report.matched, 2);
    EXPECT_EQ(report.mismatched, 1);
    EXPECT_EQ(report.missing, 1);
    EXPECT_EQ(report.unreadable, 0);
    // Only entries that failed are listed, in the order of their lines.
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_EQ(report.problems[0].entry.lineNumber, 3);
    EXPECT_EQ(report.problems[0].entry.Path(), QStringLiteral("b"));
    EXPECT_EQ(report.problems[0].result.verdict, ChecksumVerdict::Mismatch);
    EXPECT_EQ(report.problems[0].result.actual, kMd5OfA);
    EXPECT_EQ(report.problems[1].entry.lineNumber, 5);
    EXPECT_EQ(report.problems[1].result.verdict, ChecksumVerdict::Missing);
    // Each malformed line keeps its line number and text, without the trailing newline.
    ASSERT_EQ(report.malformed.size(), 2u);
    EXPECT_EQ(report.malformed[0].lineNumber, 1);
    EXPECT_EQ(report.malformed[1].lineNumber, 8);
    EXPECT_EQ(report.malformed[1].Text(), QStringLiteral("more junk"));
}

} // namespace
