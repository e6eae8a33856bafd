/*
 * Checks that digesting a file which changes during the read gives either the digest of its
 * settled state or a refusal. ChangingFile overrides the system read so that, at the start of each
 * of its first passes over the file, it grows, shrinks or rewrites the file in place and stamps a
 * distinct modification time. After one such change DigestUnchangingFile is expected to give the
 * digest of the file as it ends up; after two it is expected to throw changedWhileRead. Both tests
 * run once for each of the three kinds of change.
 */
#include "engine/FileDigest.h"
#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Change { Grow, Shrink, RewriteSameSize };

// A file that another program changes while it is read: on the first read of each of the first
// `passes` passes over it, before any byte is handed out.
class ChangingFile : public CFile {
public:
    ChangingFile(const QString& path, Change change, int passes)
        : CFile(path, modeRead | shareDenyWrite | typeBinary), m_path(path), m_change(change), m_passesLeft(passes)
    {
    }

    // Counts the changes made so far. The tests read it, and it also makes each change differ from
    // the last, both in the rewrite letter and in the stamped time.
    int m_changesMade = 0;

protected:
    long ReadFromSystem(int fd, void* buffer, std::size_t count) override
    {
        // A pass is recognised by the descriptor's offset being 0. A reader that seeks back to the
        // start for another pass therefore meets the next change, while later reads within a pass
        // leave the file alone.
        const bool atPassStart = ::lseek(fd, 0, SEEK_CUR) == 0;
        if (atPassStart && m_passesLeft > 0) {
            --m_passesLeft;
            // The change lands before the base read, so the bytes handed back already come from
            // the changed file.
            ChangeFile();
        }
        return CFile::ReadFromSystem(fd, buffer, count);
    }

private:
    void ChangeFile()
    {
        QFile file(m_path);
        // An ASSERT here returns only from this void helper. The failure is still recorded against
        // the running test.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        switch (m_change) {
        case Change::Grow:
            ASSERT_TRUE(file.seek(size));
            ASSERT_EQ(file.write("more"), 4);
            break;
        case Change::Shrink:
            // Halving: the 300 KiB file becomes 150 KiB, and a second pass makes it 75 KiB.
            ASSERT_TRUE(file.resize(size / 2));
            break;
        case Change::RewriteSameSize:
            // The file is opened without Append or Truncate, so the write starts at offset 0 and
            // replaces every byte. The first change writes 'a's and the second 'b's, and the size
            // stays the same.
            ASSERT_EQ(file.write(QByteArray(static_cast<int>(size), static_cast<char>('a' + m_changesMade))), size);
            break;
        }
        file.close();
        // The kernel stamps writes with a coarse clock; a distinct time makes the change visible even
        // when two writes fall within one tick, as they do in a real rewrite of the same size.
        const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000 + m_changesMade, 123 + m_changesMade}};
        // Only the modification time is set, since the access time is UTIME_OMIT. It becomes
        // 1,000,000 s plus the change count, with 123 ns plus the count, so no two changes share a
        // time.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), times, 0), 0);
        ++m_changesMade;
    }

    QString m_path;
    Change m_change;
    int m_passesLeft;
};

// Each test gets its own temporary directory, which is removed along with the fixture.
class ChangingFileTest : public testing::TestWithParam<Change> {
protected:
    QString WriteFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("growing.log"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file holds 300 KiB of 'x'. The QFile closes when it goes out of scope at the return,
        // so every byte is on disk before the test opens the file.
        EXPECT_EQ(file.write(QByteArray(300 * 1024, 'x')), 300 * 1024);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_P(ChangingFileTest, shouldReadOnceMoreAndGiveTheSettledState)
{
    const QString path = WriteFile();
    // One change: the first pass sees the file change, and the pass after it reads an unchanged
    // file.
    ChangingFile file(path, GetParam(), 1);
    const std::string text = DigestUnchangingFile(file, path, DigestKind::Md5);
    // Exactly one change shows that the later pass met no further change.
    EXPECT_EQ(file.m_changesMade, 1);
    // The digest must match the file as it ends up, computed afresh from its current bytes.
    EXPECT_EQ(text, Md5OfFile(path).toStdString());
}

TEST_P(ChangingFileTest, shouldRefuseAFileThatKeepsChanging)
{
    const QString path = WriteFile();
    // Two changes: both the first pass and the one after it see the file change.
    ChangingFile file(path, GetParam(), 2);
    try {
        const std::string text = DigestUnchangingFile(file, path, DigestKind::Md5);
        // Reached only if a digest came back instead of an exception.
        ADD_FAILURE() << "a checksum of no single state: " << text;
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::changedWhileRead);
        EXPECT_EQ(error.m_strFileName, path);
    }
    // Both changes happened, so the second pass really was read before the refusal.
    EXPECT_EQ(file.m_changesMade, 2);
}

// Each instance is named after its change, for example
// Changes/ChangingFileTest.shouldRefuseAFileThatKeepsChanging/shrink.
INSTANTIATE_TEST_SUITE_P(Changes, ChangingFileTest,
                         testing::Values(Change::Grow, Change::Shrink, Change::RewriteSameSize),
                         [](const testing::TestParamInfo<Change>& info) {
                             switch (info.param) {
                             case Change::Grow:
                                 return "grow";
                             case Change::Shrink:
                                 return "shrink";
                             case Change::RewriteSameSize:
                                 return "rewrite";
                             }
                             // No listed value reaches this line; it keeps every path of the
                             // lambda returning a name.
                             return "unknown";
                         });

}  // namespace
