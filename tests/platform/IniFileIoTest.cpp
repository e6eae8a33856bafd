#include "platform/CFileException.h"
#include "platform/IniFileIo.h"

#include "tests/support/TestFiles.h"

#include "tests/support/FileErrorCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class IniFileIoTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    [[nodiscard]] QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(IniFileIoTest, shouldReadAMissingFileOrDirectoryAsAnEmptyDocument)
{
    for (const char* name : {"Quillet.ini", "absent/Quillet.ini"}) {
        const IniFile ini = ReadIniFile(PathOf(QString::fromLatin1(name)));
        EXPECT_TRUE(ini.SectionNames().isEmpty()) << name;
        EXPECT_TRUE(ini.Serialize().isEmpty()) << name;
    }
}

TEST_F(IniFileIoTest, shouldReadTheWholeFile)
{
    QByteArray bytes = "[SYSTEM]\r\nITEMCOUNT=3000\r\n";
    for (int i = 0; i < 3000; ++i)
        bytes += "[ITEM" + QByteArray::number(i) + "]\r\nFILEPATH=/data/" + QByteArray(600, 'x') + "\r\n";
    WriteFile(PathOf("Quillet.ini"), bytes);

    const IniFile ini = ReadIniFile(PathOf("Quillet.ini"));

    EXPECT_EQ(ini.Serialize(), bytes);
    EXPECT_EQ(ini.GetValue("ITEM2999", "FILEPATH"), QString("/data/" + QString(600, 'x')));
}

TEST_F(IniFileIoTest, shouldReportAFileThatCannotBeReadInsteadOfReadingItAsEmpty)
{
    const QString path = PathOf("Quillet.ini");
    ASSERT_TRUE(QDir().mkdir(path));
    ExpectFileError([&] { static_cast<void>(ReadIniFile(path)); }, CFileException::accessDenied, path);
}

TEST_F(IniFileIoTest, shouldWriteTheSerialisedDocumentAndLeaveNoOtherFile)
{
    const QString path = PathOf("Quillet.ini");
    WriteFile(path, "; kept\r\n[SYSTEM]\r\nITEMCOUNT=9\r\n");
    IniFile ini = ReadIniFile(path);
    ini.SetValue("SYSTEM", "ITEMCOUNT", "1");
    ini.SetValue("ITEM0", "FILEPATH", "/a");

    WriteIniFile(path, ini);

    EXPECT_EQ(ReadFile(path), QByteArray("; kept\r\n[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a\r\n"));
    EXPECT_EQ(EntryNames(m_dir.path()), QStringList({"Quillet.ini"}));
}

TEST_F(IniFileIoTest, shouldKeepThePermissionsOfTheFileItReplaces)
{
    const QString path = PathOf("Quillet.ini");
    WriteFile(path, "[SYSTEM]\r\nITEMCOUNT=1\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    IniFile ini = ReadIniFile(path);
    ini.SetValue("SYSTEM", "ITEMCOUNT", "0");

    WriteIniFile(path, ini);

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    EXPECT_EQ(ReadFile(path), QByteArray("[SYSTEM]\r\nITEMCOUNT=0\r\n"));
}

TEST_F(IniFileIoTest, shouldReportAFileWhoseDirectoryDoesNotExist)
{
    const QString path = PathOf("absent/Quillet.ini");
    IniFile ini;
    ini.SetValue("SYSTEM", "ITEMCOUNT", "0");
    ExpectFileError([&] { WriteIniFile(path, ini); }, CFileException::fileNotFound, path, ENOENT);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileIoTest, shouldReportAPathThatIsADirectory)
{
    const QString path = PathOf("Quillet.ini");
    ASSERT_TRUE(QDir().mkdir(path));
    IniFile ini;
    ini.SetValue("SYSTEM", "ITEMCOUNT", "0");
    ExpectFileError([&] { WriteIniFile(path, ini); }, CFileException::accessDenied, path);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// Permissions do not stop the superuser, so these run only for an ordinary user.
class IniFileIoPermissionTest : public IniFileIoTest {
protected:
    void SetUp() override
    {
        if (::geteuid() == 0)
            GTEST_SKIP() << "permissions do not apply to the superuser";
        IniFileIoTest::SetUp();
    }
    void TearDown() override { ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700); }
};

TEST_F(IniFileIoPermissionTest, shouldWriteInPlaceInAReadOnlyDirectory)
{
    const QString path = PathOf("Quillet.ini");
    WriteFile(path, "[SYSTEM]\r\nITEMCOUNT=5\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0500), 0);
    IniFile ini = ReadIniFile(path);
    ini.SetValue("SYSTEM", "ITEMCOUNT", "0");

    WriteIniFile(path, ini);

    EXPECT_EQ(ReadFile(path), QByteArray("[SYSTEM]\r\nITEMCOUNT=0\r\n"));
}

TEST_F(IniFileIoPermissionTest, shouldReportAReadOnlyFileInAReadOnlyDirectory)
{
    const QString path = PathOf("Quillet.ini");
    const QByteArray before = "[SYSTEM]\r\nITEMCOUNT=5\r\n";
    WriteFile(path, before);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0500), 0);
    IniFile ini = ReadIniFile(path);
    ini.SetValue("SYSTEM", "ITEMCOUNT", "0");

    ExpectFileError([&] { WriteIniFile(path, ini); }, CFileException::accessDenied, path);
    EXPECT_EQ(ReadFile(path), before);
}

} // namespace
