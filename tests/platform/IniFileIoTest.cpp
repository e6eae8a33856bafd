/*
 * These tests cover reading and writing an INI document through ReadIniFileBytes, ParseIniFile,
 * WriteWholeFile and WriteWholeFileInPlace, each in a fresh temporary folder. Reading a missing
 * file gives an empty document, while a path that exists but cannot be read raises CFileException.
 * Whole-file writes must keep comments, permissions, owner and symbolic links and leave no extra
 * entry. In-place writes must end at exactly the new length, leave the old bytes when the file
 * cannot grow, and never leave a truncated list when killed. Some tests limit file size, fork a
 * child to kill, or skip depending on whether the process runs as superuser.
 */
#include "platform/IniFileIo.h"
#include "platform/CFileException.h"
#include "platform/WholeFileWrite.h"

#include "tests/support/TestFiles.h"

#include "tests/support/FileErrorCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class IniFileIoTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Gives the absolute path of a name inside the test's temporary folder.
    [[nodiscard]] QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(IniFileIoTest, shouldReadAMissingFileOrDirectoryAsAnEmptyDocument)
{
    // Both the missing file and the file whose folder is missing must read as nothing rather than
    // raise an error.
    for (const char* name : {"Quillet.ini", "absent/Quillet.ini"}) {
        const QString path = PathOf(QString::fromLatin1(name));
        const IniFile ini = ParseIniFile(ReadIniFileBytes(path), path);
        EXPECT_TRUE(ini.SectionsWithValueOf("FILEPATH").empty()) << name;
        EXPECT_TRUE(ini.Serialize().isEmpty()) << name;
    }
}

TEST_F(IniFileIoTest, shouldReadTheWholeFile)
{
    QByteArray bytes = "[SYSTEM]\r\nITEMCOUNT=3000\r\n";
    // 3000 sections of over 600 bytes each make a file of nearly 2 MB. A read that stopped after a
    // fixed-size chunk would then fail the byte-for-byte comparison.
    for (int i = 0; i < 3000; ++i)
        bytes += "[ITEM" + QByteArray::number(i) + "]\r\nFILEPATH=/data/" + QByteArray(600, 'x') + "\r\n";
    WriteFile(PathOf("Quillet.ini"), bytes);

    const IniFile ini = ParseIniFile(ReadIniFileBytes(PathOf("Quillet.ini")), PathOf("Quillet.ini"));

    EXPECT_EQ(ini.Serialize(), bytes);
    EXPECT_EQ(ini.GetValue("ITEM2999", "FILEPATH"), QString("/data/" + QString(600, 'x')));
}

TEST_F(IniFileIoTest, shouldReportAFileThatCannotBeReadInsteadOfReadingItAsEmpty)
{
    const QString path = PathOf("Quillet.ini");
    // A folder at the file's path exists but cannot be read as bytes. The read must then report
    // accessDenied naming the path rather than return an empty document.
    ASSERT_TRUE(QDir().mkdir(path));
    ExpectFileError([&] { static_cast<void>(ParseIniFile(ReadIniFileBytes(path), path)); },
                    CFileException::accessDenied, path);
}

TEST_F(IniFileIoTest, shouldWriteTheSerialisedDocumentAndLeaveNoOtherFile)
{
    const QString path = PathOf("Quillet.ini");
    WriteFile(path, "; kept\r\n[SYSTEM]\r\nITEMCOUNT=9\r\n");
    IniFile ini = ParseIniFile(ReadIniFileBytes(path), path);
    ini.SetValue("SYSTEM", "ITEMCOUNT", "1");
    ini.SetValue("ITEM0", "FILEPATH", "/a");

    WriteWholeFile(path, ini.Serialize());

    EXPECT_EQ(ReadFile(path), QByteArray("; kept\r\n[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a\r\n"));
    // The folder listing holding only the one name shows that the write left nothing else behind,
    // such as a temporary copy.
    EXPECT_EQ(EntryNames(m_dir.path()), QStringList({"Quillet.ini"}));
}

TEST_F(IniFileIoTest, shouldKeepThePermissionsOfTheFileItReplaces)
{
    const QString path = PathOf("Quillet.ini");
    WriteFile(path, "[SYSTEM]\r\nITEMCOUNT=1\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    IniFile ini = ParseIniFile(ReadIniFileBytes(path), path);
    ini.SetValue("SYSTEM", "ITEMCOUNT", "0");

    WriteWholeFile(path, ini.Serialize());

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file-type bits
    // that st_mode also carries.
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    EXPECT_EQ(ReadFile(path), QByteArray("[SYSTEM]\r\nITEMCOUNT=0\r\n"));
}

TEST_F(IniFileIoTest, shouldReportAFileWhoseDirectoryDoesNotExist)
{
    const QString path = PathOf("absent/Quillet.ini");
    IniFile ini;
    ini.SetValue("SYSTEM", "ITEMCOUNT", "0");
    // The error must carry fileNotFound with ENOENT, and no file may appear afterwards.
    ExpectFileError([&] { WriteWholeFile(path, ini.Serialize()); }, CFileException::fileNotFound, path, ENOENT);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileIoTest, shouldReportAPathThatIsADirectory)
{
    const QString path = PathOf("Quillet.ini");
    ASSERT_TRUE(QDir().mkdir(path));
    IniFile ini;
    ini.SetValue("SYSTEM", "ITEMCOUNT", "0");
    ExpectFileError([&] { WriteWholeFile(path, ini.Serialize()); }, CFileException::accessDenied, path);
    // The write must fail with accessDenied and leave the folder in place as a folder.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(IniFileIoTest, shouldRefuseAnEncodingItDoesNotReadInsteadOfReadingAnEmptyList)
{
    const QString path = PathOf("Quillet.ini");
    // The length is given explicitly because the bytes contain NULs, and a QByteArray built from a
    // plain char pointer would stop at the first one.
    WriteFile(path, QByteArray("\xFE\xFF\0[\0S\0Y\0S\0T\0E\0M\0]", 18));
    try {
        static_cast<void>(ParseIniFile(ReadIniFileBytes(path), path));
        FAIL() << "UTF-16 big-endian was read";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::invalidFile);
        EXPECT_EQ(error.m_lOsError, EILSEQ);
        EXPECT_EQ(error.m_strFileName, path);
    }
}

struct StatOf {
    // lstat describes a symbolic link itself rather than its target, which the link test needs.
    explicit StatOf(const QString& path) { EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0); }
    struct stat st {};
};

// Builds a one-key document used as new content in the replacement tests.
IniFile CountOf(const char* count)
{
    IniFile ini;
    ini.SetValue("SYSTEM", "ITEMCOUNT", count);
    return ini;
}

// The superuser is not stopped by mode bits. For this test to pass under any user, the write must
// refuse a file with no write bit on its own, keeping both content and mode 0444.
TEST_F(IniFileIoTest, shouldNeverReplaceAFileItsOwnerMayNotWriteEvenAsSuperuser)
{
    const QString path = PathOf("Quillet.ini");
    const QByteArray before = "[SYSTEM]\r\nITEMCOUNT=5\r\n";
    WriteFile(path, before);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    try {
        WriteWholeFile(path, CountOf("0").Serialize());
        FAIL() << "a read-only file was replaced";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::accessDenied);
        EXPECT_EQ(error.m_strFileName, path);
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(StatOf(path).st.st_mode & 07777, 0444U);
}

TEST_F(IniFileIoTest, shouldKeepASymbolicLinkAndWriteItsTarget)
{
    const QString target = PathOf("real.ini");
    const QString link = PathOf("Quillet.ini");
    WriteFile(target, "[SYSTEM]\r\nITEMCOUNT=5\r\n");
    ASSERT_TRUE(QFile::link(target, link));

    WriteWholeFile(link, CountOf("0").Serialize());

    // The name must still be a link after the write, and the new content must land in its target.
    EXPECT_TRUE(S_ISLNK(StatOf(link).st.st_mode));
    EXPECT_EQ(ReadFile(target), QByteArray("[SYSTEM]\r\nITEMCOUNT=0\r\n"));
}

TEST_F(IniFileIoTest, shouldKeepTheOwnerOfTheFileItReplaces)
{
    // Giving a file to another user requires superuser rights, so the test skips otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    const QString path = PathOf("Quillet.ini");
    WriteFile(path, "[SYSTEM]\r\nITEMCOUNT=5\r\n");
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);

    // The replacement must end with the original owner and group, not the writing process's.
    WriteWholeFile(path, CountOf("0").Serialize());

    const StatOf after(path);
    EXPECT_EQ(after.st.st_uid, kNobody);
    EXPECT_EQ(after.st.st_gid, kNobody);
    EXPECT_EQ(ReadFile(path), QByteArray("[SYSTEM]\r\nITEMCOUNT=0\r\n"));
}

// A document of count sections whose paths are `width` bytes long.
IniFile ListOf(int count, int width)
{
    IniFile ini;
    ini.SetValue("SYSTEM", "ITEMCOUNT", QString::number(count));
    for (int i = 0; i < count; ++i)
        ini.SetValue("ITEM" + QString::number(i), "FILEPATH", "/" + QString(width, QChar(u'a' + i % 26)));
    return ini;
}

TEST_F(IniFileIoTest, shouldWriteInPlaceToExactlyTheNewContent)
{
    const QString path = PathOf("Quillet.ini");
    // The pairs grow, shrink and keep the section count. The shrinking case fails if leftover
    // bytes from the longer old list remain past the new end.
    for (const auto& [oldCount, newCount] : {std::pair{3, 40}, std::pair{40, 3}, std::pair{5, 5}}) {
        WriteFile(path, ListOf(oldCount, 50).Serialize());
        WriteWholeFileInPlace(path, ListOf(newCount, 50).Serialize());
        EXPECT_EQ(ReadFile(path), ListOf(newCount, 50).Serialize()) << oldCount << " -> " << newCount;
    }
}

// A size limit makes the file system refuse to grow the file, as a full disk does.
class FileSizeLimit {
public:
    // Saves the current limit and ignores SIGXFSZ, so writing past the limit fails with an error
    // instead of ending the process. It keeps the hard maximum while lowering the soft limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_saved.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // Restores the saved limit and the previous SIGXFSZ handler.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Copying is deleted so the saved limit is restored only once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(IniFileIoTest, shouldLeaveTheOldFileWholeWhenItCannotGrowInPlace)
{
    const QString path = PathOf("Quillet.ini");
    const QByteArray before = ListOf(20, 100).Serialize();
    WriteFile(path, before);
    try {
        // The limit lives inside the try block, so unwinding lifts it before the catch and before
        // ReadFile checks the old content. It allows 100 bytes more than the old file, far below
        // 200 sections of about 110 bytes each.
        const FileSizeLimit limit(static_cast<rlim_t>(before.size()) + 100);
        WriteWholeFileInPlace(path, ListOf(200, 100).Serialize());
        FAIL() << "the file grew beyond the limit";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::diskFull);
        EXPECT_EQ(error.m_strFileName, path);
    }
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(IniFileIoTest, shouldNeverLeaveLessThanEitherListWhenKilledDuringAnInPlaceSave)
{
    const QString path = PathOf("Quillet.ini");
    const QByteArray longer = ListOf(4000, 600).Serialize();
    const QByteArray shorter = ListOf(3000, 600).Serialize();
    WriteFile(path, longer);
    // Each attempt kills the writer after 20 ms plus 7 ms per attempt, from 20 ms up to 97 ms, so
    // the kill lands at different points of a save.
    for (int attempt = 0; attempt < 12; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child alternates between the 3000- and 4000-section lists forever. Only SIGKILL ends
        // it, so it never reaches the test code after fork.
        if (child == 0) {
            for (int i = 0;; ++i)
                WriteWholeFileInPlace(path, (i % 2 == 0 ? ListOf(3000, 600) : ListOf(4000, 600)).Serialize());
        }
        ::usleep(static_cast<useconds_t>(20'000 + attempt * 7'000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Reaping the child before reading ensures no write is still in progress when the file is
        // checked.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const QByteArray after = ReadFile(path);
        // The file must never be shorter than the shorter list, so a save cut midway must not
        // leave a truncated file.
        ASSERT_GE(after.size(), shorter.size()) << "attempt " << attempt;
        EXPECT_TRUE(after.startsWith("[SYSTEM]\r\nITEMCOUNT=")) << "attempt " << attempt;
    }
}

// Permissions do not stop the superuser, so these run only for an ordinary user.
class IniFileIoPermissionTest : public IniFileIoTest {
protected:
    // Skips before the base SetUp, so the superuser run creates no folder state to undo.
    void SetUp() override
    {
        if (::geteuid() == 0)
            GTEST_SKIP() << "permissions do not apply to the superuser";
        IniFileIoTest::SetUp();
    }
    // Gives the folder back its write permission, since entries cannot be removed from a folder
    // without write permission when the temporary folder is deleted.
    void TearDown() override { ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700); }
};

TEST_F(IniFileIoPermissionTest, shouldWriteInPlaceInAReadOnlyDirectory)
{
    const QString path = PathOf("Quillet.ini");
    WriteFile(path, "[SYSTEM]\r\nITEMCOUNT=5\r\n");
    // With mode 0500 no new entry can be created in the folder, so the only way to succeed is to
    // write into the existing file.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0500), 0);
    IniFile ini = ParseIniFile(ReadIniFileBytes(path), path);
    ini.SetValue("SYSTEM", "ITEMCOUNT", "0");

    WriteWholeFile(path, ini.Serialize());

    EXPECT_EQ(ReadFile(path), QByteArray("[SYSTEM]\r\nITEMCOUNT=0\r\n"));
}

TEST_F(IniFileIoPermissionTest, shouldReportAReadOnlyFileInAReadOnlyDirectory)
{
    const QString path = PathOf("Quillet.ini");
    const QByteArray before = "[SYSTEM]\r\nITEMCOUNT=5\r\n";
    WriteFile(path, before);
    // With both the file and its folder read-only, neither replacement nor writing in place is
    // possible. The write must report accessDenied and keep the old bytes.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0500), 0);
    IniFile ini = ParseIniFile(ReadIniFileBytes(path), path);
    ini.SetValue("SYSTEM", "ITEMCOUNT", "0");

    ExpectFileError([&] { WriteWholeFile(path, ini.Serialize()); }, CFileException::accessDenied, path);
    EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
