// What the list promises about the paths it stores: a path stays listed, and saved, whether its file
// is found or not, a file name is kept byte for byte, and a settings file that this run could not
// read, or that another running program holds, is never written over.

#include "store/ChecksumList.h"
#include "tests/store/ListSteps.h"

#include "platform/CFileException.h"
#include "platform/DirectoryLock.h"
#include "platform/FileSystemPath.h"
#include "tests/support/ListFolderTest.h"
#include "tests/support/ListPaths.h"
#include "tests/support/Md5Vectors.h"

#include "tests/support/NamedRows.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QFile would turn the name's stray bytes into U+FFFD; the file must carry the bytes themselves.
void WriteFileNamedInBytes(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(EncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

class StoredListSafetyTest : public ListFolderTest {
protected:
    // A settings file that lists the paths, in UTF-8 with the names' own bytes.
    void StoreList(const QStringList& paths) const { WriteFile(IniPath(), SettingsFileListing(paths)); }
};

struct StatusFailureCase {
    const char* name;
    const char* path;  // below the test's folder
    long osError;
    bool needsOrdinaryUser;
};

class StatusFailureTest : public StoredListSafetyTest, public testing::WithParamInterface<StatusFailureCase> {
protected:
    void SetUp() override
    {
        if (GetParam().needsOrdinaryUser && ::geteuid() == 0)
            GTEST_SKIP() << "permissions do not apply to the superuser";
        ListFolderTest::SetUp();
        // A loop of links, and a folder that may not be searched.
        ASSERT_TRUE(QFile::link(PathOf("loop2"), PathOf("loop1")));
        ASSERT_TRUE(QFile::link(PathOf("loop1"), PathOf("loop2")));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("closed"));
        WriteFile(PathOf("closed/a.txt"), "a");
        ASSERT_EQ(::chmod(QFile::encodeName(PathOf("closed")).constData(), 0), 0);
    }
    void TearDown() override
    {
        ::chmod(QFile::encodeName(PathOf("closed")).constData(), 0700);
        StoredListSafetyTest::TearDown();
    }
};

// A file whose status cannot be read may well exist: it is kept with its path, named at start-up,
// and stops a later refresh like any unreadable file.
TEST_P(StatusFailureTest, shouldKeepAFileWhoseStatusFailsForAReasonOtherThanGone)
{
    const QString kept = PathOf(GetParam().path);
    const QString good = PathOf("good.txt");
    WriteFile(good, "abc");
    StoreList({kept, PathOf("gone.txt"), good});

    ChecksumList list = OpenAndRefresh(IniPath());

    ASSERT_EQ(PathsOf(list), QStringList({kept, PathOf("gone.txt"), good}));
    EXPECT_TRUE(list.GetAt(0).GetChecksumText().isEmpty());
    EXPECT_EQ(list.GetAt(0).GetState(), RecordState::NotRead);
    EXPECT_EQ(list.GetAt(1).GetState(), RecordState::NotFound);
    EXPECT_EQ(list.GetAt(2).GetChecksumText(), kMd5OfAbc);
    const std::vector<CFileException> unreadable = list.TakeUnreadableAtLoad();
    ASSERT_EQ(unreadable.size(), 1U);
    EXPECT_EQ(unreadable[0].m_strFileName, kept);
    EXPECT_EQ(unreadable[0].m_lOsError, GetParam().osError);

    try {
        Recalculate(list);
        FAIL() << "the refresh went past a file it could not reach";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_lOsError, GetParam().osError);
    }
    EXPECT_EQ(PathsOf(list), QStringList({kept, PathOf("gone.txt"), good}));
}

INSTANTIATE_TEST_SUITE_P(Failures, StatusFailureTest,
                         testing::Values(StatusFailureCase{"linkLoop", "loop1/a.txt", ELOOP, false},
                                         StatusFailureCase{"closedFolder", "closed/a.txt", EACCES, true}),
                         RowName());

// What is not found stays listed and is saved; only an empty path, which names no file, gives no
// record.
TEST_F(StoredListSafetyTest, shouldKeepWhatIsNotFound)
{
    const QString good = PathOf("good.txt");
    WriteFile(good, "abc");
    // No such file; a file used as a folder; a name longer than any path; an empty path.
    const QStringList notFound = {PathOf("gone.txt"), good + "/inside", "/" + QString(5000, u'x')};
    StoreList(notFound + QStringList{QString(), good});

    {
        ChecksumList list = OpenAndRefresh(IniPath());
        EXPECT_EQ(PathsOf(list), notFound + QStringList{good});
        for (int i = 0; i < notFound.size(); ++i)
            EXPECT_EQ(list.GetAt(i).GetState(), RecordState::NotFound) << i;
        EXPECT_TRUE(list.TakeUnreadableAtLoad().empty());
        EXPECT_FALSE(list.SaveUnlessHeldElsewhere().has_value());
    }
    ChecksumList saved(IniPath());
    saved.LoadSettings();
    EXPECT_EQ(PathsOf(saved), notFound + QStringList{good});
}

// A list whose folder is missing at start-up (a disk not mounted) loses nothing: every path is saved
// with what was last seen of its file, and when the folder is back the next read compares with that.
TEST_F(StoredListSafetyTest, shouldSaveEveryPathOfAFolderThatIsMissingAtStart)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("disk"));
    const QStringList paths = {PathOf("disk/a.txt"), PathOf("disk/b.txt")};
    WriteFile(paths[0], "abc");
    WriteFile(paths[1], "a");
    std::optional<SeenChecksum> seenA;
    {
        ChecksumList first = OpenAndRefresh(IniPath());
        AddFiles(first, paths);
        seenA = first.GetAt(0).GetLastSeen();
        ASSERT_TRUE(seenA.has_value());
        ASSERT_FALSE(first.SaveUnlessHeldElsewhere().has_value());
    }
    const QByteArray stored = ReadFile(IniPath());
    ASSERT_TRUE(QDir(m_dir.path()).rename("disk", "unmounted"));

    {
        ChecksumList missing = OpenAndRefresh(IniPath());
        ASSERT_EQ(PathsOf(missing), paths);
        EXPECT_EQ(missing.GetAt(0).GetState(), RecordState::NotFound);
        EXPECT_FALSE(missing.SaveUnlessHeldElsewhere().has_value());
    }

    EXPECT_EQ(ReadFile(IniPath()), stored) << "what the missing files were stays as it was";
    ASSERT_TRUE(QDir(m_dir.path()).rename("unmounted", "disk"));
    const ChecksumList back = OpenAndRefresh(IniPath());
    ASSERT_EQ(PathsOf(back), paths);
    EXPECT_EQ(back.GetAt(0).GetState(), RecordState::Unchanged);
    EXPECT_EQ(*back.GetAt(0).GetSeenBefore(), *seenA);
    EXPECT_EQ(back.GetAt(1).GetState(), RecordState::Unchanged);
}

TEST_F(StoredListSafetyTest, shouldKeepNamesThatAreNotUtf8ByteForByte)
{
    const QString shiftJis = m_dir.path() + DecodeFileName("/\x93\xFA\x96\x7B.txt");
    const QString latin1 = m_dir.path() + DecodeFileName("/caf\xE9");
    WriteFileNamedInBytes(shiftJis, "abc");
    WriteFileNamedInBytes(latin1, "a");
    StoreList({shiftJis});

    ChecksumList list = OpenAndRefresh(IniPath());
    ASSERT_EQ(PathsOf(list), QStringList({shiftJis}));
    EXPECT_EQ(list.GetAt(0).GetChecksumText(), kMd5OfAbc);
    AddFiles(list, {latin1});
    EXPECT_EQ(list.GetAt(1).GetChecksumText(), kMd5OfA);
    ASSERT_EQ(list.SaveUnlessHeldElsewhere(), std::nullopt);

    const QByteArray saved = ReadFile(IniPath());
    EXPECT_TRUE(saved.contains("FILEPATH=" + QFile::encodeName(m_dir.path()) + "/\x93\xFA\x96\x7B.txt\r\n"));
    EXPECT_TRUE(saved.contains("FILEPATH=" + QFile::encodeName(m_dir.path()) + "/caf\xE9\r\n"));
    EXPECT_EQ(PathsOf(OpenAndRefresh(IniPath())), QStringList({shiftJis, latin1}));
}

TEST_F(StoredListSafetyTest, shouldRefuseANameThatAUtf16SettingsFileCannotHold)
{
    QByteArray utf16("\xFF\xFE", 2);
    for (const char c : QByteArray("[SYSTEM]\r\nITEMCOUNT=0\r\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    WriteFile(IniPath(), utf16);
    const QString raw = m_dir.path() + DecodeFileName("/\xFF\xFE.bin");
    WriteFileNamedInBytes(raw, "a");
    ChecksumList list = OpenAndRefresh(IniPath());

    try {
        AddFiles(list, {raw});
        FAIL() << "a name the settings file cannot hold was added";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::badPath);
        EXPECT_EQ(error.m_lOsError, EILSEQ);
    }
    EXPECT_EQ(list.GetCount(), 0);
}

// The save reads the file again; one that has become readable in the meantime must still not be
// written over with a list that never saw it.
TEST_F(StoredListSafetyTest, shouldNeverSaveOverASettingsFileThatCouldNotBeReadAtStart)
{
    WriteFile(IniPath(), QByteArray("\xFE\xFF\0[\0S", 6));
    const QString a = PathOf("a.txt");
    WriteFile(a, "a");
    ChecksumList list = OpenAndRefresh(IniPath());
    ASSERT_TRUE(list.GetSettingsLoadError().has_value());
    EXPECT_EQ(list.GetSettingsLoadError()->m_lOsError, EILSEQ);
    AddFiles(list, {a});
    const QByteArray readableNow = Crlf({"[SYSTEM]", "ITEMCOUNT=1", "[ITEM0]", "FILEPATH=" + a});
    WriteFile(IniPath(), readableNow);

    const std::optional<CFileException> failure = list.SaveUnlessHeldElsewhere();

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->m_strFileName, IniPath());
    EXPECT_EQ(ReadFile(IniPath()), readableNow);
}

TEST_F(StoredListSafetyTest, shouldReadAListWithRepeatedByteOrderMarks)
{
    const QString a = PathOf("a.txt");
    WriteFile(a, "a");
    WriteFile(IniPath(), "\xEF\xBB\xBF\xEF\xBB\xBF" + Crlf({"[SYSTEM]", "ITEMCOUNT=1", "[ITEM0]", "FILEPATH=" + a}));

    ChecksumList list = OpenAndRefresh(IniPath());

    EXPECT_EQ(PathsOf(list), QStringList({a}));
    EXPECT_FALSE(list.GetSettingsLoadError().has_value());
    const QString seen = LastSeenLine(a, list.GetAt(0).GetCalculatedTime().GetTime());
    ASSERT_EQ(list.SaveUnlessHeldElsewhere(), std::nullopt);
    EXPECT_EQ(ReadFile(IniPath()), Crlf({"[SYSTEM]", "ITEMCOUNT=1", "[ITEM0]", "FILEPATH=" + a, seen}));
}

TEST_F(StoredListSafetyTest, shouldNeverSaveAListThatAnotherRunningProgramHolds)
{
    const QString a = PathOf("a.txt");
    WriteFile(a, "a");
    const QByteArray stored = Crlf({"[SYSTEM]", "ITEMCOUNT=1", "[ITEM0]", "FILEPATH=" + a});
    WriteFile(IniPath(), stored);
    {
        const DirectoryLock other(m_dir.path());
        ASSERT_EQ(other.GetState(), DirectoryLock::State::Held);
        ChecksumList list = OpenAndRefresh(IniPath());
        EXPECT_TRUE(list.IsHeldElsewhere());
        EXPECT_EQ(PathsOf(list), QStringList({a}));
        list.RemoveAt(0);
        EXPECT_EQ(list.SaveUnlessHeldElsewhere(), std::nullopt);
    }
    EXPECT_EQ(ReadFile(IniPath()), stored);

    // Once the other has ended, the list is this program's again.
    ChecksumList list = OpenAndRefresh(IniPath());
    EXPECT_FALSE(list.IsHeldElsewhere());
    list.RemoveAt(0);
    ASSERT_EQ(list.SaveUnlessHeldElsewhere(), std::nullopt);
    EXPECT_EQ(ReadFile(IniPath()), Crlf({"[SYSTEM]", "ITEMCOUNT=0", "[ITEM0]", "FILEPATH=" + a}));
}

// A second program on the same list knows it may not save before it reads a single listed file, so
// it can say so at once instead of after hashing everything.
TEST_F(StoredListSafetyTest, shouldKnowThatAnotherProgramHoldsTheListBeforeReadingAFile)
{
    const QString a = PathOf("a.txt");
    WriteFile(a, "a");
    WriteFile(IniPath(), Crlf({"[SYSTEM]", "ITEMCOUNT=1", "[ITEM0]", "FILEPATH=" + a}));
    const DirectoryLock other(m_dir.path());
    ASSERT_EQ(other.GetState(), DirectoryLock::State::Held);

    const ChecksumList list = ChecksumList::Open(IniPath());

    EXPECT_TRUE(list.IsHeldElsewhere());
    EXPECT_EQ(PathsOf(list), QStringList({a}));
    EXPECT_TRUE(list.GetAt(0).GetChecksumText().isEmpty()) << "a listed file was read";
    EXPECT_EQ(list.SaveUnlessHeldElsewhere(), std::nullopt);
    EXPECT_EQ(ReadFile(IniPath()), Crlf({"[SYSTEM]", "ITEMCOUNT=1", "[ITEM0]", "FILEPATH=" + a}));
}

}  // namespace
