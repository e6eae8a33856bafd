/*
 * Checks how checksum-file entries become paths and verdicts. Relative names resolve against the
 * checksum file's folder, not the current one. Each checked entry comes back as Match, Mismatch,
 * Missing or Unreadable, with the OS error and, only when the file was read, its actual hex
 * digest. The fixture writes files into a scratch folder and builds entries by hand. Single
 * entries and whole documents go through the support wrappers that bring their own WorkProgress,
 * while the batch test calls VerifyChecksumEntries and AggregateChecksumResults itself and
 * compares each entry with the same entry checked alone.
 */
#include "checksumfile/ChecksumFileVerification.h"

#include "engine/WorkProgress.h"
#include "platform/FileSystemPath.h"
#include "tests/checksumfile/ChecksumFileTestSupport.h"
#include "tests/support/CurrentDirectory.h"
#include "tests/support/ExclusiveLock.h"
#include "tests/support/Md5Vectors.h"
#include "tests/support/Md5sumTool.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The base is the path's folder part, "." for a bare name. Joining keeps the name as written:
// "../a.txt" is not folded, a leading space stays, an absolute name ignores the base, and an empty
// name stays empty.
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
        EXPECT_EQ(ResolveChecksumFilePath(QString::fromUtf8(c.name), QString::fromUtf8(c.base)).toStdString(),
                  c.resolved)
            << c.name;
    }
}

// Each test gets a fresh scratch folder for its files and a second temporary folder to serve as
// the current directory, where a wrong lookup would find other bytes.
class ChecksumFileVerificationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An assertion failing in SetUp keeps the test body from running, so no file is written
        // into a folder that does not exist.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_elsewhere.isValid());
    }

    QString Make(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        WriteFile(path, content);
        return path;
    }

    // Line numbers come from one counter kept by this function and shared by every test of the
    // fixture, so each built entry gets a new, higher number; the name goes through
    // EncodeFileName, so a raw-byte name reaches the disk unchanged.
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
    long osError;  // of the error carried, 0 for none
};

TEST_F(ChecksumFileVerificationTest, shouldTellMatchMismatchMissingAndUnreadableApart)
{
    Make(QStringLiteral("abc.txt"), "abc");
    Make(QStringLiteral("changed.txt"), "abd");
    Make(QStringLiteral("日本語 名前.txt"), "abc");
    Make(QStringLiteral("locked.txt"), "abc");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    // The lock lasts until the test ends, so opening locked.txt fails with EWOULDBLOCK, which must
    // count as Unreadable rather than Missing.
    const ExclusiveLock lock(m_dir.filePath(QStringLiteral("locked.txt")));

    // "abc.txt/inner" walks through a file and fails with ENOTDIR yet counts as Missing, while a
    // real folder fails with EISDIR and counts as Unreadable; an upper-case expected digest still
    // matches.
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
        // A read is implied only by Match or Mismatch, so every failed open must leave the actual
        // digest empty.
        const bool read = c.verdict == ChecksumVerdict::Match || c.verdict == ChecksumVerdict::Mismatch;
        EXPECT_EQ(result.actual.isEmpty(), !read) << c.name;
    }
}

TEST_F(ChecksumFileVerificationTest, shouldFindANameThatIsNotUtf8)
{
    // The bytes of this name are not kept as they are by fromUtf8, so the file is created straight
    // from the bytes.
    const QByteArray name = "sjis-\x93\xFA\x96\x7B.txt";
    md5sumtool::WriteRawNamedFile(QFile::encodeName(m_dir.path()) + '/' + name, "abc");
    // DecodeFileName must keep the bytes recoverable, which HoldsRawBytes confirms, so EntryFor's
    // EncodeFileName turns them back into the on-disk name.
    const QString decoded = DecodeFileName(name);
    ASSERT_TRUE(HoldsRawBytes(decoded));

    EXPECT_EQ(VerifyChecksumEntry(EntryFor(decoded, kMd5OfAbc), m_dir.path()).verdict, ChecksumVerdict::Match);
    // The same name read as text would name another file.
    EXPECT_EQ(VerifyChecksumEntry(EntryFor(QString::fromUtf8(name), kMd5OfAbc), m_dir.path()).verdict,
              ChecksumVerdict::Missing);
}

TEST_F(ChecksumFileVerificationTest, shouldTellAFileThatItsUserMayNotReadAsUnreadable)
{
    // The superuser passes permission checks, so EACCES cannot occur and the test is skipped.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    const QString path = Make(QStringLiteral("secret.txt"), "abc");
    // Only the owner's write bit is left, so opening for reading fails with EACCES while the file
    // still exists.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));

    const ChecksumFileResult result =
        VerifyChecksumEntry(EntryFor(QStringLiteral("secret.txt"), kMd5OfAbc), m_dir.path());

    EXPECT_EQ(result.verdict, ChecksumVerdict::Unreadable);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->m_lOsError, EACCES);
}

// A long checksum file is read several files at once, MD5 files side by side in one digest and the
// SHA-256 files between them whole: every entry gets what it gets when checked alone.
TEST_F(ChecksumFileVerificationTest, shouldGiveEveryEntryWhatItGetsWhenCheckedAlone)
{
    // For the 24 entries, i%4==3 (3, 7, …, 23) gets no file, giving six Missing. i%4==1 (1, 5, …,
    // 21) expects the digest of its content plus 'x', giving six Mismatch. The other twelve match.
    // Entries with i%3==2 use SHA-256, including the missing 11 and 23.
    ChecksumFileDocument document;
    for (int i = 0; i < 24; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        ChecksumFileEntry entry = EntryFor(name, kMd5OfEmpty);
        if (i % 3 == 2)
            entry.digest = DigestKind::Sha256;
        if (i % 4 != 3) {
            // Sizes grow by 1000 bytes per entry: entry 0 holds one 'a', and entry 4 holds 4001
            // 'b'.
            const QByteArray content(1000 * i + 1, static_cast<char>('a' + i % 3));
            Make(name, content);
            // Matching digests are upper-cased, so a match also shows that hex comparison ignores
            // case.
            const auto algorithm = i % 3 == 2 ? QCryptographicHash::Sha256 : QCryptographicHash::Md5;
            // Every fourth file, from the second on, has a wrong digest.
            entry.expected = i % 4 == 1 ? QCryptographicHash::hash(content + 'x', algorithm).toHex()
                                        : QCryptographicHash::hash(content, algorithm).toHex().toUpper();
        }
        document.entries.push_back(entry);
    }

    WorkProgress progress;
    // One call over the whole document must give one result per entry, in entry order; the
    // comparison loop below pairs them by index.
    const std::vector<ChecksumFileResult> together = VerifyChecksumEntries(document, m_dir.path(), progress);

    ASSERT_EQ(together.size(), document.entries.size());
    // Counts of 12, 6 and 6 follow from the modulo pattern above; digests lists the two kinds the
    // entries use.
    const ChecksumFileReport report = AggregateChecksumResults(document, together);
    EXPECT_EQ(report.matched, 12);
    EXPECT_EQ(report.mismatched, 6);
    EXPECT_EQ(report.missing, 6);
    EXPECT_EQ(report.unreadable, 0);
    EXPECT_EQ(report.digests, (std::vector<DigestKind>{DigestKind::Md5, DigestKind::Sha256}));
    // Each entry is checked again through the single-entry wrapper and must agree. A read digest
    // has DigestHexLength's length for its kind, and Missing leaves it empty.
    for (std::size_t i = 0; i < together.size(); ++i) {
        const ChecksumFileResult alone = VerifyChecksumEntry(document.entries[i], m_dir.path());
        EXPECT_EQ(together[i].verdict, alone.verdict) << i;
        EXPECT_EQ(together[i].actual, alone.actual) << i;
        EXPECT_EQ(together[i].actual.size(), together[i].verdict == ChecksumVerdict::Missing
                                                 ? 0
                                                 : static_cast<qsizetype>(DigestHexLength(document.entries[i].digest)))
            << i;
    }
}

TEST_F(ChecksumFileVerificationTest, shouldReportEveryProblemInTheFilesOrderWithTheMalformedLines)
{
    Make(QStringLiteral("a"), "abc");
    Make(QStringLiteral("b"), "a");
    const QString sums = Make(QStringLiteral("sums.md5"),
                              "junk\n" + kMd5OfAbc.toLatin1() + "  a\n" + kMd5OfAbc.toLatin1() + "  b\n# note\n" +
                                  kMd5OfAbc.toLatin1() + "  c\nMD5 (a) = " + kMd5OfAbc.toLatin1() + "\n\nmore junk\n");

    const ChecksumFileDocument document = ReadChecksumFile(sums);
    // The base is the scratch folder holding sums.md5, so "a" and "b" find the files made above.
    const ChecksumFileReport report = VerifyChecksumDocument(document, ChecksumFileBaseDirectory(sums));

    EXPECT_EQ(report.matched, 2);
    EXPECT_EQ(report.mismatched, 1);
    EXPECT_EQ(report.missing, 1);
    EXPECT_EQ(report.unreadable, 0);
    // Problems keep only the entries that failed, in line order, each with its entry and result.
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_EQ(report.problems[0].entry.lineNumber, 3);
    EXPECT_EQ(report.problems[0].entry.Path(), QStringLiteral("b"));
    EXPECT_EQ(report.problems[0].result.verdict, ChecksumVerdict::Mismatch);
    EXPECT_EQ(report.problems[0].result.actual, kMd5OfA);
    EXPECT_EQ(report.problems[1].entry.lineNumber, 5);
    EXPECT_EQ(report.problems[1].result.verdict, ChecksumVerdict::Missing);
    // Malformed lines keep their number and their text without the newline.
    ASSERT_EQ(report.malformed.size(), 2u);
    EXPECT_EQ(report.malformed[0].lineNumber, 1);
    EXPECT_EQ(report.malformed[1].lineNumber, 8);
    EXPECT_EQ(report.malformed[1].Text(), QStringLiteral("more junk"));
}

}  // namespace
