/*
 * Checks the shared ChecksumList that GetInstance builds from the settings file on first call and
 * that ReleaseInstance saves and frees. The fixture points the settings folder at the test's
 * temporary folder and releases any list in TearDown, so each test starts with no instance. The
 * tests cover starting without a file, files that vanish or cannot be read during the load, a
 * failed save, a reload after release, and a settings file that is a folder.
 */
#include "store/ChecksumList.h"

#include "platform/AppEnvironment.h"
#include "platform/CFileException.h"
#include "tests/support/ExclusiveLock.h"
#include "tests/support/ListFolderTest.h"
#include "tests/support/ListPaths.h"
#include "tests/support/Md5Vectors.h"
#include "tests/support/SettingsDirectory.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <optional>

namespace {

class ChecksumListInstanceTest : public ListFolderTest {
protected:
    void TearDown() override
    {
        // Leaves no shared list behind for the next test; what this save does is not under test.
        static_cast<void>(ChecksumList::ReleaseInstance());
    }

    SettingsDirectory m_settings{m_dir.path()};
};

TEST_F(ChecksumListInstanceTest, shouldStartEmptyWithoutAFileAndWriteOnRelease)
{
    ChecksumList* list = ChecksumList::GetInstance();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 0);
    // A second call returns the same pointer, so the list is shared, not rebuilt.
    EXPECT_EQ(ChecksumList::GetInstance(), list);
    EXPECT_TRUE(list->TakeUnreadableAtLoad().empty());
    // Without a file, GetInstance writes nothing. The file appears only at release, with a count
    // of zero and CRLF line ends.
    EXPECT_FALSE(QFile::exists(IniPath()));

    EXPECT_EQ(ChecksumList::ReleaseInstance(), std::nullopt);

    EXPECT_EQ(ReadFile(IniPath()), QByteArray("[SYSTEM]\r\nITEMCOUNT=0\r\n"));
}

TEST_F(ChecksumListInstanceTest, shouldKeepUnreadableFilesListedAndReportThem)
{
    const QString a = PathOf("a");
    const QString gone = PathOf("gone");
    const QString folder = PathOf("folder");
    const QString locked = PathOf("locked");
    const QString e = PathOf("e");
    WriteFile(a, "abc");
    SetModifiedTime(a, 1600000000);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    WriteFile(locked, "abc");
    WriteFile(e, "a");
    WriteFile(IniPath(),
              Crlf({"[SYSTEM]", "ITEMCOUNT=5", "[ITEM0]", "FILEPATH=" + a, "[ITEM1]", "FILEPATH=" + gone, "[ITEM2]",
                    "FILEPATH=" + folder, "[ITEM3]", "FILEPATH=" + locked, "[ITEM4]", "FILEPATH=" + e}));
    ChecksumList* list = nullptr;
    {
        // The lock lasts only through the load, so the locked file is unreadable exactly while
        // GetInstance reads it.
        const ExclusiveLock lock(locked);
        list = ChecksumList::GetInstance();
    }

    // Only the missing file is dropped. The folder and the locked file keep their places with an
    // empty checksum and zero times, and e moves from item 4 to index 3.
    ASSERT_EQ(PathsOf(*list), QStringList({a, folder, locked, e}));
    EXPECT_EQ(list->GetAt(0).GetChecksumText(), kMd5OfAbc);
    EXPECT_EQ(list->GetAt(0).GetModifiedTime(), CTime(1600000000));
    EXPECT_EQ(list->GetAt(3).GetChecksumText(), kMd5OfA);
    for (const int kept : {1, 2}) {
        const ChecksumItem& item = list->GetAt(kept);
        EXPECT_TRUE(item.GetChecksumText().isEmpty()) << kept;
        EXPECT_EQ(item.GetModifiedTime(), CTime(0)) << kept;
        EXPECT_EQ(item.GetCalculatedTime(), CTime(0)) << kept;
    }

    // Unreadable files come back in list order, each with its cause. A second take is empty, so
    // each one is reported once.
    const std::vector<CFileException> unreadable = list->TakeUnreadableAtLoad();
    ASSERT_EQ(unreadable.size(), 2U);
    EXPECT_EQ(unreadable[0].m_strFileName, folder);
    EXPECT_EQ(unreadable[0].m_cause, CFileException::accessDenied);
    EXPECT_EQ(unreadable[1].m_strFileName, locked);
    EXPECT_EQ(unreadable[1].m_cause, CFileException::sharingViolation);
    EXPECT_TRUE(list->TakeUnreadableAtLoad().empty());

    EXPECT_EQ(ChecksumList::ReleaseInstance(), std::nullopt);
    EXPECT_EQ(ReadFile(IniPath()),
              Crlf({"[SYSTEM]", "ITEMCOUNT=4", "[ITEM0]", "FILEPATH=" + a, "[ITEM1]", "FILEPATH=" + folder, "[ITEM2]",
                    "FILEPATH=" + locked, "[ITEM3]", "FILEPATH=" + e, "[ITEM4]", "FILEPATH=" + e}));
}

TEST_F(ChecksumListInstanceTest, shouldLetALaterRefreshStopAtAnUnreadableFile)
{
    const QString a = PathOf("a");
    const QString folder = PathOf("folder");
    WriteFile(a, "abc");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    WriteFile(IniPath(),
              Crlf({"[SYSTEM]", "ITEMCOUNT=2", "[ITEM0]", "FILEPATH=" + a, "[ITEM1]", "FILEPATH=" + folder}));
    ChecksumList* list = ChecksumList::GetInstance();
    ASSERT_EQ(list->GetCount(), 2);
    WriteFile(a, "a");

    // Item 0 takes its new checksum before the folder at item 1 throws, and that work stays.
    EXPECT_THROW(list->Refresh(), CFileException);

    EXPECT_EQ(list->GetAt(0).GetChecksumText(), kMd5OfA);
    EXPECT_EQ(list->GetAt(1).GetPath(), folder);
}

TEST_F(ChecksumListInstanceTest, shouldWriteNothingWhenReleasedWithoutAList)
{
    EXPECT_EQ(ChecksumList::ReleaseInstance(), std::nullopt);
    EXPECT_FALSE(QFile::exists(IniPath()));

    // A file written while no instance exists stays byte for byte, LF endings included.
    const QByteArray bytes = "[SYSTEM]\nITEMCOUNT=7\n";
    WriteFile(IniPath(), bytes);
    EXPECT_EQ(ChecksumList::ReleaseInstance(), std::nullopt);
    EXPECT_EQ(ReadFile(IniPath()), bytes);
}

TEST_F(ChecksumListInstanceTest, shouldReturnTheSaveFailureAndFreeTheListAnyway)
{
    // A settings folder that does not exist makes the save fail with ENOENT, naming the file
    // inside it. Resetting the folder before GetInstance shows that the next list starts empty, so
    // the old one was freed.
    GetAppEnvironment()->m_settingsDir = PathOf("absent");
    const QString a = PathOf("a");
    WriteFile(a, "a");
    ChecksumList::GetInstance()->AddPath(a);

    const std::optional<CFileException> failure = ChecksumList::ReleaseInstance();

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(failure->m_lOsError, ENOENT);
    EXPECT_EQ(failure->m_strFileName, PathOf("absent/Quillet.ini"));
    GetAppEnvironment()->m_settingsDir = m_dir.path();
    EXPECT_EQ(ChecksumList::GetInstance()->GetCount(), 0);
}

TEST_F(ChecksumListInstanceTest, shouldReadTheFileAgainForTheNextList)
{
    const QString a = PathOf("a");
    const QString b = PathOf("b");
    WriteFile(a, "a");
    WriteFile(b, "abc");
    ChecksumList::GetInstance()->AddPath(a);
    ASSERT_EQ(ChecksumList::ReleaseInstance(), std::nullopt);
    ASSERT_EQ(ReadFile(IniPath()), Crlf({"[SYSTEM]", "ITEMCOUNT=1", "[ITEM0]", "FILEPATH=" + a}));
    // The file is rewritten between release and the next GetInstance, so the new list must come
    // from that file.
    WriteFile(IniPath(), Crlf({"[SYSTEM]", "ITEMCOUNT=2", "[ITEM0]", "FILEPATH=" + b, "[ITEM1]", "FILEPATH=" + a}));

    const ChecksumList* list = ChecksumList::GetInstance();

    EXPECT_EQ(PathsOf(*list), QStringList({b, a}));
    EXPECT_EQ(list->GetAt(0).GetChecksumText(), kMd5OfAbc);
}

TEST_F(ChecksumListInstanceTest, shouldReportAnUnreadableFileAndNeverWriteOverIt)
{
    // A folder in the settings file's place gives access denied through GetSettingsLoadError, not
    // as an unreadable item, and release then refuses to save over it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Quillet.ini"));

    ChecksumList* list = ChecksumList::GetInstance();

    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_TRUE(list->TakeUnreadableAtLoad().empty());
    ASSERT_TRUE(list->GetSettingsLoadError().has_value());
    EXPECT_EQ(list->GetSettingsLoadError()->m_strFileName, IniPath());
    EXPECT_EQ(list->GetSettingsLoadError()->m_cause, CFileException::accessDenied);

    const std::optional<CFileException> failure = ChecksumList::ReleaseInstance();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->m_strFileName, IniPath());
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());
}

}  // namespace
