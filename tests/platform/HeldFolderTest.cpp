// A path looked up relative to its held folder gives what the whole path gives: the same status, the
// same refusal with the same error, the same file opened.

#include "platform/HeldFolder.h"

#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"

#include "tests/support/NamedRows.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One parameter row: `path` is joined to the test's temporary folder with QTemporaryDir::filePath
// before each lookup.
struct PathCase {
    const char* name;
    const char* path;  // within the test's folder
};

class HeldFolderTest : public testing::TestWithParam<PathCase> {
protected:
    // Builds the tree the path rows walk through. It holds a 3-byte file, a 6-byte file two
    // folders down, "link" as a symbolic link to "folder", and "loop" as a symbolic link naming
    // itself, so any path through it cannot resolve.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WriteFile(m_dir.filePath("file"), "abc");
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("folder/inner"));
        WriteFile(m_dir.filePath("folder/inner/deep"), "deeper");
        ASSERT_TRUE(QFile::link(m_dir.filePath("folder"), m_dir.filePath("link")));
        ASSERT_TRUE(QFile::link(m_dir.filePath("loop"), m_dir.filePath("loop")));
    }

    QTemporaryDir m_dir;
};

TEST_P(HeldFolderTest, shouldGiveTheStatusThatTheWholePathGives)
{
    const QString path = m_dir.filePath(GetParam().path);
    CFileStatus whole;
    // Both errors start at zero, so a success that sets neither still compares equal.
    long wholeError = 0;
    const bool wholeFound = CFile::GetStatus(path, whole, wholeError);

    HeldFolder folder;
    // Twice: the second query meets the folder already held.
    for (int query = 0; query < 2; ++query) {
        CFileStatus held;
        long heldError = 0;
        // An ASSERT here stops the run before comparing size and mode of a status that a failed
        // lookup may have left unfilled.
        ASSERT_EQ(CFile::GetStatus(path, folder, held, heldError), wholeFound) << query;
        EXPECT_EQ(heldError, wholeError) << query;
        EXPECT_EQ(held.m_size, whole.m_size) << query;
        EXPECT_EQ(held.m_mode, whole.m_mode) << query;
    }
}

// The rows cover a plain file, nested names, a folder with and without a trailing slash, and a
// step through a link. They also cover a missing name, a missing parent, a file used as a folder,
// a ".." step and a link loop.
INSTANTIATE_TEST_SUITE_P(Paths, HeldFolderTest,
                         testing::Values(PathCase{"file", "file"}, PathCase{"fileInAFolder", "folder/inner/deep"},
                                         PathCase{"folder", "folder/inner"}, PathCase{"folderWithSlash", "folder/"},
                                         PathCase{"throughALink", "link/inner/deep"}, PathCase{"gone", "none"},
                                         PathCase{"goneFolder", "none/deep"}, PathCase{"throughAFile", "file/deep"},
                                         PathCase{"dotDot", "folder/inner/../inner/deep"},
                                         PathCase{"linkLoop", "loop/deep"}),
                         RowName());

// PlaceOf splits a path into a folder descriptor and the last name. Keeps says whether a held
// descriptor serves a path. a1 and a2 share "folder", a bare name needs no folder, and b1 lies in
// "folder/inner", so taking its place drops the folder a1 used.
TEST_F(HeldFolderTest, shouldHoldOneFolderForARunOfPathsInIt)
{
    HeldFolder folder;
    const QByteArray a1 = EncodeFileSystemPath(m_dir.filePath("folder/1"));
    const QByteArray a2 = EncodeFileSystemPath(m_dir.filePath("folder/2"));
    const QByteArray b1 = EncodeFileSystemPath(m_dir.filePath("folder/inner/1"));
    const QByteArray bare("name");
    // Places given while no folder is held are the whole paths, which any other path keeps valid.
    EXPECT_TRUE(folder.Keeps(a1));
    const HeldFolder::Place first = folder.PlaceOf(a1);
    EXPECT_STREQ(first.name, "1");
    EXPECT_NE(first.folder, AT_FDCWD);
    EXPECT_TRUE(folder.Keeps(a2));
    EXPECT_TRUE(folder.Keeps(bare));
    EXPECT_FALSE(folder.Keeps(b1)) << "another folder closes the one held";
    const HeldFolder::Place second = folder.PlaceOf(a2);
    // The second path in the same folder reuses the first descriptor rather than opening the
    // folder again.
    EXPECT_EQ(second.folder, first.folder);
    EXPECT_STREQ(second.name, "2");
    const HeldFolder::Place other = folder.PlaceOf(b1);
    EXPECT_STREQ(other.name, "1");
    EXPECT_NE(other.folder, AT_FDCWD);
    EXPECT_FALSE(folder.Keeps(a1));

    // A name without a slash resolves against the current directory. EXPECT_EQ on two char
    // pointers compares addresses, so the name must point into the caller's own bytes.
    EXPECT_EQ(folder.PlaceOf(bare).folder, AT_FDCWD);
    EXPECT_EQ(folder.PlaceOf(bare).name, bare.constData());
}

TEST_F(HeldFolderTest, shouldOpenTheFileThatTheWholePathNames)
{
    const QString path = m_dir.filePath("folder/inner/deep");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path, status));
    HeldFolder folder;
    const QByteArray native = EncodeFileSystemPath(path);
    CFile file(folder.PlaceOf(native), path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, status);
    // The zeroed buffer leaves a NUL after the 6 bytes read, so EXPECT_STREQ can compare it as
    // text.
    char bytes[32] = {};
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 6u);
    EXPECT_STREQ(bytes, "deeper");
    EXPECT_EQ(file.GetStatusAtOpen().m_size, 6u);
}

}  // namespace
