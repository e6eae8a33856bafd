#include "engine/FolderFiles.h"

#include "engine/WorkProgress.h"
#include "platform/FileSystemPath.h"
#include "tests/support/Md5Vectors.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FolderFilesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    [[nodiscard]] QString PathOf(const QString& name) const { return m_dir.path() + u'/' + name; }
    QString MakeFile(const QString& name, const QByteArray& content = "a")
    {
        WriteFile(PathOf(name), content);
        return PathOf(name);
    }
    void MakeFolder(const QString& name) { ASSERT_TRUE(QDir().mkpath(PathOf(name))) << name.toStdString(); }
    void MakeLink(const QString& target, const QString& name)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(PathOf(name)).constData()), 0)
            << name.toStdString();
    }

    [[nodiscard]] static QStringList Names(const std::vector<QString>& paths)
    {
        QStringList names;
        for (const QString& path : paths)
            names << path;
        return names;
    }

    ScratchDir m_dir;
    WorkProgress m_progress;
};

TEST_F(FolderFilesTest, shouldWalkSubfoldersInNameOrderWhereTheirNamesStand)
{
    MakeFile("m.txt");
    MakeFolder("b");
    MakeFile("b/z.txt");
    MakeFile("b/a.txt");
    MakeFolder("b/c");
    MakeFile("b/c/x");
    MakeFile("a.txt");
    MakeFolder("z");
    MakeFile("z/1");

    const FolderFiles found = ListFolderFiles(m_dir.path(), m_progress);

    EXPECT_EQ(Names(found.m_files), (QStringList{PathOf("a.txt"), PathOf("b/a.txt"), PathOf("b/c/x"), PathOf("b/z.txt"),
                                                 PathOf("m.txt"), PathOf("z/1")}));
    EXPECT_TRUE(found.m_failures.empty());
}

TEST_F(FolderFilesTest, shouldFollowNoSymbolicLinkAndTakeRegularFilesOnly)
{
    const QString a = MakeFile("a.txt");
    MakeFolder("sub");
    MakeFile("sub/inner.txt");
    MakeLink(a, "link-to-file");
    MakeLink(PathOf("sub"), "link-to-folder");
    MakeLink(PathOf("nowhere"), "dangling");
    ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf("pipe")).constData(), 0600), 0);

    const FolderFiles found = ListFolderFiles(m_dir.path(), m_progress);

    EXPECT_EQ(Names(found.m_files), (QStringList{a, PathOf("sub/inner.txt")}));
    EXPECT_TRUE(found.m_failures.empty());
}

TEST_F(FolderFilesTest, shouldKeepTheBytesOfANameThatIsNotUtf8)
{
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/\x83\x65\x83X";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray file = folder + "/\xff.txt";
    WriteFile(DecodeFileName(file), "a");

    const FolderFiles found = ListFolderFiles(m_dir.path(), m_progress);

    ASSERT_EQ(found.m_files.size(), 1u);
    EXPECT_EQ(EncodeFileName(found.m_files[0]), file);
}

TEST_F(FolderFilesTest, shouldNameAFolderItCannotOpenAndWalkTheRest)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser opens every folder";
    MakeFolder("closed");
    MakeFile("closed/hidden.txt");
    const QString open = MakeFile("open.txt");
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("closed")).constData(), 0), 0);

    const FolderFiles found = ListFolderFiles(m_dir.path(), m_progress);
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("closed")).constData(), 0700), 0);

    EXPECT_EQ(Names(found.m_files), (QStringList{open}));
    ASSERT_EQ(found.m_failures.size(), 1u);
    EXPECT_EQ(found.m_failures[0].m_strFileName, PathOf("closed"));
    EXPECT_EQ(found.m_failures[0].m_cause, CFileException::accessDenied);
}

TEST_F(FolderFilesTest, shouldThrowWhenTheFolderItselfCannotBeRead)
{
    const QString missing = PathOf("missing");
    try {
        static_cast<void>(ListFolderFiles(missing, m_progress));
        FAIL() << "no error";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(error.m_strFileName, missing);
    }
}

TEST_F(FolderFilesTest, shouldStopWalkingOnceCancelled)
{
    MakeFile("a.txt");
    MakeFile("b.txt");
    m_progress.Cancel();

    EXPECT_TRUE(ListFolderFiles(m_dir.path(), m_progress).m_files.empty());
}

}  // namespace
