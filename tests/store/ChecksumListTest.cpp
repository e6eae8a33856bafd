/*
 * Checks a ChecksumList in memory, without a settings file except where one is loaded. Adding a
 * file reads it and appends a record holding its checksum and times, and an add that fails throws
 * and leaves the list as it was. Recalculate rereads every record in order, marking each New,
 * Unchanged, Changed or NotFound, and stops at the first file it cannot read. Snapshot hands out a
 * shared, unchanging copy of the records, which later changes to the list do not touch.
 * ApplyAddEach takes the results of ComputeChecksums and adds the files that succeeded, returning
 * the failures.
 */
#include "store/ChecksumList.h"

#include "engine/ComputeChecksums.h"
#include "engine/WorkProgress.h"
#include "platform/CFileException.h"
#include "tests/store/ListSteps.h"
#include "tests/support/ExclusiveLock.h"
#include "tests/support/ListFolderTest.h"
#include "tests/support/ListPaths.h"
#include "tests/support/Md5Vectors.h"
#include "tests/support/TestFiles.h"

#include "tests/support/FileErrorCheck.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

class ChecksumListTest : public ListFolderTest {
protected:
    // Adds a.txt, b.txt and c.txt, holding "a", "abc" and nothing, in that order.
    QStringList AddThreeFiles(ChecksumList& list)
    {
        // The contents match known MD5 test vectors, so the checksums can be compared with
        // kMd5OfA, kMd5OfAbc and kMd5OfEmpty.
        const QStringList paths = {MakeFile("a.txt", "a"), MakeFile("b.txt", "abc"), MakeFile("c.txt", "")};
        for (const QString& path : paths)
            AddFiles(list, {path});
        return paths;
    }
};

TEST_F(ChecksumListTest, shouldAppendRecordsInTheOrderAdded)
{
    const QString a = MakeFile("a.txt", "abc");
    // The third argument sets the file's modified time, which the record reports back as
    // CTime(1500000000).
    const QString b = MakeFile("b.txt", "", 1500000000);
    // A list built without a settings path, so only its in-memory records are tested.
    ChecksumList list;

    AddFiles(list, {a});
    AddFiles(list, {b});

    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(PathsOf(list), QStringList({a, b}));
    EXPECT_EQ(list.GetAt(0).GetChecksumText(), kMd5OfAbc);
    EXPECT_EQ(list.GetAt(1).GetChecksumText(), kMd5OfEmpty);
    EXPECT_EQ(list.GetAt(1).GetModifiedTime(), CTime(1500000000));
}

TEST_F(ChecksumListTest, shouldKeepTheSamePathTwiceAsTwoRecordsOfTheirOwn)
{
    const QString path = MakeFile("twice.txt", "abc");
    ChecksumList list;

    AddFiles(list, {path});
    // The file changes between the two adds, so each record keeps the checksum its own read got:
    // "abc" first, then "a".
    WriteFile(path, "a");
    AddFiles(list, {path});

    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0).GetPath(), path);
    EXPECT_EQ(list.GetAt(1).GetPath(), path);
    EXPECT_EQ(list.GetAt(0).GetChecksumText(), kMd5OfAbc);
    EXPECT_EQ(list.GetAt(1).GetChecksumText(), kMd5OfA);
}

// One path an add must refuse, with the cause and OS error the thrown exception must carry; -1
// stands where no OS error applies.
struct RefusedAddCase {
    const char* name;
    // Prepares the path in the given directory and returns it.
    std::function<QString(const QDir&)> prepare;
    bool lockExclusively;
    int cause;
    long osError;
};

// Uses its own temporary folder rather than the list fixture.
class ChecksumListRefusedAddTest : public testing::TestWithParam<RefusedAddCase> {};

TEST_P(ChecksumListRefusedAddTest, shouldThrowAndKeepTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kept = dir.filePath("kept.txt");
    WriteFile(kept, "abc");
    ChecksumList list;
    // A good record is added first, so the test can check that the failed add leaves it untouched.
    AddFiles(list, {kept});
    const QString path = GetParam().prepare(QDir(dir.path()));
    // The lock is held until the end of the test, so the add meets it.
    std::unique_ptr<ExclusiveLock> lock;
    if (GetParam().lockExclusively)
        lock = std::make_unique<ExclusiveLock>(path);

    ExpectFileError([&] { AddFiles(list, {path}); }, GetParam().cause, path, GetParam().osError);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).GetPath(), kept);
    EXPECT_EQ(list.GetAt(0).GetChecksumText(), kMd5OfAbc);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChecksumListRefusedAddTest,
    testing::Values(RefusedAddCase{"missingFile", [](const QDir& dir) { return dir.filePath("missing.txt"); }, false,
                                   CFileException::fileNotFound, ENOENT},
                    RefusedAddCase{"directory",
                                   [](const QDir& dir) {
                                       dir.mkdir("folder");
                                       return dir.filePath("folder");
                                   },
                                   false, CFileException::accessDenied, EISDIR},
                    RefusedAddCase{"lockedFile",
                                   [](const QDir& dir) {
                                       WriteFile(dir.filePath("locked.txt"), "abc");
                                       return dir.filePath("locked.txt");
                                   },
                                   true, CFileException::sharingViolation, EWOULDBLOCK},
                    RefusedAddCase{"pathTooLong", [](const QDir& dir) { return dir.filePath(QString(PATH_MAX, 'x')); },
                                   false, CFileException::badPath, -1},
                    // The files exist: the refusal comes from the line break alone.
                    RefusedAddCase{"lineFeed",
                                   [](const QDir& dir) {
                                       WriteFile(dir.filePath("two\nlines.txt"), "abc");
                                       return dir.filePath("two\nlines.txt");
                                   },
                                   false, CFileException::badPath, -1},
                    RefusedAddCase{"carriageReturn",
                                   [](const QDir& dir) {
                                       WriteFile(dir.filePath("two\rlines.txt"), "abc");
                                       return dir.filePath("two\rlines.txt");
                                   },
                                   false, CFileException::badPath, -1}),
    RowName());

// The parameter is the index passed to RemoveAt on a list of three records.
class ChecksumListRemoveOutsideTest : public ChecksumListTest, public testing::WithParamInterface<int> {};

TEST_P(ChecksumListRemoveOutsideTest, shouldChangeNothing)
{
    ChecksumList list;
    const QStringList paths = AddThreeFiles(list);

    list.RemoveAt(GetParam());

    EXPECT_EQ(PathsOf(list), paths);
}

// Indices below 0 or at or above the count of 3 change nothing. The name function widens to long
// long before negating, so INT_MIN yields "minus2147483648" without overflow.
INSTANTIATE_TEST_SUITE_P(Rows, ChecksumListRemoveOutsideTest, testing::Values(-1, INT_MIN, 3, 4, INT_MAX),
                         [](const testing::TestParamInfo<int>& info) {
                             const long long index = info.param;
                             return index < 0 ? "minus" + std::to_string(-index) : std::to_string(index);
                         });

TEST_F(ChecksumListTest, shouldMoveTheFollowingRecordsUpOnRemoval)
{
    ChecksumList list;
    const QStringList paths = AddThreeFiles(list);

    // Removing index 1 moves c.txt up into index 1, where its checksum is the one of empty
    // content.
    list.RemoveAt(1);
    ASSERT_EQ(PathsOf(list), QStringList({paths[0], paths[2]}));
    EXPECT_EQ(list.GetAt(1).GetChecksumText(), kMd5OfEmpty);

    list.RemoveAt(0);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetCount(), 0);
}

// A snapshot (the pane's rows) keeps the records as they were, whatever the list does after it.
TEST_F(ChecksumListTest, shouldLeaveASnapshotAsItWasWhenTheListChanges)
{
    ChecksumList list;
    const QStringList paths = AddThreeFiles(list);
    const auto pathsIn = [](const std::vector<ChecksumItem>& items) {
        QStringList seen;
        for (const ChecksumItem& item : items)
            seen << item.GetPath() + u' ' + item.GetChecksumText();
        return seen;
    };
    // A shared pointer to a const vector of records; the list's later changes must not reach it.
    const std::shared_ptr<const std::vector<ChecksumItem>> three = list.Snapshot();
    const QStringList before = pathsIn(*three);

    list.RemoveAt(0);
    const std::shared_ptr<const std::vector<ChecksumItem>> two = list.Snapshot();
    AddFiles(list, {MakeFile("d.txt", "d")});
    // b.txt gets new content, so after the refresh the list's first record differs from the copy
    // held in the two-record snapshot.
    MakeFile("b.txt", "changed");
    Recalculate(list);

    EXPECT_EQ(pathsIn(*three), before);
    EXPECT_EQ(pathsIn(*two), before.mid(1));
    ASSERT_EQ(PathsOf(list), QStringList({paths[1], paths[2], PathOf("d.txt")}));
    EXPECT_NE(list.GetAt(0).GetChecksumText(), two->at(0).GetChecksumText());
}

TEST_F(ChecksumListTest, shouldRecomputeEveryRecordOnRefresh)
{
    const QString a = MakeFile("a.txt", "abc");
    const QString b = MakeFile("b.txt", "a");
    ChecksumList list;
    AddFiles(list, {a});
    AddFiles(list, {b});
    // a.txt is rewritten with new content and an older modified time, which the refresh must pick
    // up.
    MakeFile("a.txt", "message digest", 1700000000);

    // Taken before the refresh, so every calculated time the refresh sets must be at or after it.
    const CTime before = CTime::GetCurrentTime();
    Recalculate(list);

    ASSERT_EQ(PathsOf(list), QStringList({a, b}));
    EXPECT_EQ(list.GetAt(0).GetChecksumText(), kMd5OfMessageDigest);
    EXPECT_EQ(list.GetAt(0).GetModifiedTime(), CTime(1700000000));
    EXPECT_EQ(list.GetAt(1).GetChecksumText(), kMd5OfA);
    EXPECT_GE(list.GetAt(1).GetCalculatedTime().GetTime(), before.GetTime());
}

// A file that is not found keeps its record in its place, with what was seen of it last; a refresh
// after it comes back compares it with that.
TEST_F(ChecksumListTest, shouldKeepFilesThatAreNotFoundInTheirPlaces)
{
    const QStringList names = {"a", "b", "c", "d", "e"};
    QStringList paths;
    ChecksumList list;
    for (const QString& name : names) {
        paths.append(MakeFile(name, name.toUtf8()));
        AddFiles(list, {paths.last()});
    }
    // A copy taken before the files go, so the record's earlier view can be compared after the
    // refresh.
    const ChecksumItem oldC = list.GetAt(2);
    ASSERT_TRUE(QFile::remove(paths[0]));
    ASSERT_TRUE(QFile::remove(paths[2]));
    ASSERT_TRUE(QFile::remove(paths[3]));

    Recalculate(list);

    ASSERT_EQ(PathsOf(list), paths);
    const RecordState expected[] = {RecordState::NotFound, RecordState::Unchanged, RecordState::NotFound,
                                    RecordState::NotFound, RecordState::Unchanged};
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(list.GetAt(i).GetState(), expected[i]) << i;
    const ChecksumItem& c = list.GetAt(2);
    // A record whose file is not found has an empty checksum and a modified time of 0, while the
    // view from its last successful read is kept both as what was seen before and as what was seen
    // last.
    EXPECT_TRUE(c.GetChecksumText().isEmpty());
    EXPECT_EQ(c.GetModifiedTime(), CTime(0));
    ASSERT_NE(c.GetSeenBefore(), nullptr);
    EXPECT_EQ(*c.GetSeenBefore(), oldC.GetSeenNow().value());
    EXPECT_EQ(c.GetLastSeen(), oldC.GetSeenNow());

    // Still not there: what was seen last stays.
    Recalculate(list);
    EXPECT_EQ(list.GetAt(2).GetState(), RecordState::NotFound);
    EXPECT_EQ(list.GetAt(2).GetLastSeen(), oldC.GetSeenNow());

    // c comes back with the same content and is compared with the kept view, so it is Unchanged; d
    // comes back changed, so it is Changed; a is still missing.
    MakeFile("c", "c");
    MakeFile("d", "changed", 1700000000);
    Recalculate(list);
    EXPECT_EQ(list.GetAt(0).GetState(), RecordState::NotFound);
    EXPECT_EQ(list.GetAt(2).GetState(), RecordState::Unchanged);
    EXPECT_EQ(list.GetAt(2).GetChecksumText(), oldC.GetChecksumText());
    EXPECT_EQ(list.GetAt(3).GetState(), RecordState::Changed);
}

TEST_F(ChecksumListTest, shouldRemoveEveryRecordNotFoundAndKeepTheOthersInOrder)
{
    ChecksumList list;
    QStringList paths;
    for (const char* name : {"a", "b", "c", "d"}) {
        paths.append(MakeFile(name, name));
        AddFiles(list, {paths.last()});
    }
    // Before any refresh no record counts as not found, and RemoveNotFound removes nothing and
    // returns 0.
    EXPECT_EQ(list.CountNotFound(), 0);
    EXPECT_EQ(list.RemoveNotFound(), 0);
    ASSERT_TRUE(QFile::remove(paths[0]));
    ASSERT_TRUE(QFile::remove(paths[2]));
    Recalculate(list);
    // Taken after the refresh, while all four records are still in the list.
    const std::shared_ptr<const std::vector<ChecksumItem>> rows = list.Snapshot();

    EXPECT_EQ(list.CountNotFound(), 2);
    // RemoveNotFound returns how many records it removed, here the two whose files were deleted.
    EXPECT_EQ(list.RemoveNotFound(), 2);

    EXPECT_EQ(PathsOf(list), QStringList({paths[1], paths[3]}));
    EXPECT_EQ(list.CountNotFound(), 0);
    EXPECT_EQ(rows->size(), 4u) << "the rows shown keep their records until they are rebuilt";
}

// An empty path names no file: it gives no record. A path too long to name a file is kept, not found.
TEST_F(ChecksumListTest, shouldKeepOverlongStoredPathsAndLoadNoEmptyOnes)
{
    const QString a = MakeFile("a.txt", "a");
    const QString b = MakeFile("b.txt", "abc");
    const QString overlong = PathOf(QString(PATH_MAX, 'x'));
    // ITEM0's empty path and ITEM3's missing FILEPATH give no records, so five sections load as
    // three: a, the overlong path and b.
    WriteFile(PathOf("Quillet.ini"),
              Crlf({"[SYSTEM]", "ITEMCOUNT=5", "[ITEM0]", "FILEPATH=", "[ITEM1]", "FILEPATH=" + a, "[ITEM2]",
                    "FILEPATH=" + overlong, "[ITEM3]", "[ITEM4]", "FILEPATH=" + b}));
    ChecksumList list(PathOf("Quillet.ini"));
    list.LoadSettings();

    Recalculate(list);

    EXPECT_EQ(PathsOf(list), QStringList({a, overlong, b}));
    // The overlong path keeps its record in index 1 and is marked NotFound rather than rejected.
    EXPECT_EQ(list.GetAt(1).GetState(), RecordState::NotFound);
    EXPECT_EQ(list.GetAt(2).GetChecksumText(), kMd5OfAbc);
}

// The two ways file c is made unreadable for the refresh.
enum class Unreadable { lockedFile, directory };

// Lets the test framework print the parameter by name in its messages.
void PrintTo(Unreadable kind, std::ostream* out)
{
    *out << (kind == Unreadable::lockedFile ? "lockedFile" : "directory");
}

// A refresh stops at a file it cannot read: the records before it are refreshed, the ones after it
// are left as they were.
class ChecksumListRefreshStopTest : public ChecksumListTest, public testing::WithParamInterface<Unreadable> {};

TEST_P(ChecksumListRefreshStopTest, shouldStopAtTheFile)
{
    // All five files start with "abc". Then a and d change, b and e are deleted, and c becomes
    // unreadable; the refresh reaches c third, after a and b.
    ChecksumList list;
    for (const char* name : {"a", "b", "c", "d", "e"})
        AddFiles(list, {MakeFile(name, "abc")});
    const ChecksumItem oldC = list.GetAt(2);
    const ChecksumItem oldD = list.GetAt(3);
    MakeFile("a", "a", 1700000000);
    ASSERT_TRUE(QFile::remove(PathOf("b")));
    MakeFile("d", "a", 1700000000);
    ASSERT_TRUE(QFile::remove(PathOf("e")));

    std::unique_ptr<ExclusiveLock> lock;
    if (GetParam() == Unreadable::lockedFile) {
        MakeFile("c", "a", 1700000000);
        lock = std::make_unique<ExclusiveLock>(PathOf("c"));
    } else {
        ASSERT_TRUE(QFile::remove(PathOf("c")));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("c"));
    }

    // Refresh fails on c with a cause that depends on the kind: sharingViolation for a locked
    // file, accessDenied for a folder.
    ExpectFileError([&] { Recalculate(list); },
                    GetParam() == Unreadable::lockedFile ? CFileException::sharingViolation
                                                         : CFileException::accessDenied,
                    PathOf("c"));

    ASSERT_EQ(PathsOf(list), QStringList({PathOf("a"), PathOf("b"), PathOf("c"), PathOf("d"), PathOf("e")}));
    EXPECT_EQ(list.GetAt(0).GetChecksumText(), kMd5OfA);
    EXPECT_EQ(list.GetAt(0).GetModifiedTime(), CTime(1700000000));
    EXPECT_EQ(list.GetAt(0).GetState(), RecordState::Changed);
    EXPECT_EQ(list.GetAt(1).GetState(), RecordState::NotFound);
    // c and d keep the values from their add, state New included, even though d's file has changed
    // since.
    for (const auto& [index, old] : {std::pair{2, oldC}, std::pair{3, oldD}}) {
        const ChecksumItem& now = list.GetAt(index);
        EXPECT_EQ(now.GetChecksumText(), kMd5OfAbc) << index;
        EXPECT_EQ(now.GetModifiedTime(), old.GetModifiedTime()) << index;
        EXPECT_EQ(now.GetCalculatedTime(), old.GetCalculatedTime()) << index;
        EXPECT_EQ(now.GetState(), RecordState::New) << index;
    }
    // Not reached: it keeps its checksum although its file is gone.
    EXPECT_EQ(list.GetAt(4).GetChecksumText(), kMd5OfAbc);
    EXPECT_EQ(list.GetAt(4).GetState(), RecordState::New);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChecksumListRefreshStopTest,
                         testing::Values(Unreadable::lockedFile, Unreadable::directory),
                         [](const testing::TestParamInfo<Unreadable>& info) {
                             return std::string(info.param == Unreadable::lockedFile ? "lockedFile" : "directory");
                         });

// Holds the list and the progress object that ComputeChecksums reports through.
class ChecksumListAddEachTest : public ChecksumListTest {
protected:
    ChecksumList m_list;
    WorkProgress m_progress;
};

TEST_F(ChecksumListAddEachTest, shouldAddTheReadableFilesAndReturnTheOthersErrors)
{
    const QString a = MakeFile("a.txt", "a");
    const QString locked = MakeFile("locked.txt", "abc");
    const QString gone = PathOf("gone.txt");
    const QString c = MakeFile("c.txt", "abc");
    const std::vector<QString> paths = {a, locked, gone, c};
    const ExclusiveLock lock(locked);

    // Files are read in one batch first, and ApplyAddEach then adds the successes in the order
    // given; the failures come back in the same order rather than being thrown.
    const std::vector<CFileException> failures =
        m_list.ApplyAddEach(paths, ComputeChecksums(paths, StatusFailure::IsAnError, FailedFile::IsKept, m_progress));

    EXPECT_EQ(PathsOf(m_list), (QStringList{a, c}));
    EXPECT_EQ(m_list.GetAt(0).GetChecksumText(), kMd5OfA);
    EXPECT_EQ(m_list.GetAt(1).GetChecksumText(), kMd5OfAbc);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].m_strFileName, locked);
    EXPECT_EQ(failures[0].m_cause, CFileException::sharingViolation);
    EXPECT_EQ(failures[1].m_strFileName, gone);
    EXPECT_EQ(failures[1].m_cause, CFileException::fileNotFound);
}

TEST_F(ChecksumListAddEachTest, shouldReturnAPathTheSettingsFileCannotKeepAsAFailure)
{
    const QString a = MakeFile("a.txt", "a");
    // The file exists and can be read; only the line feed in its name keeps it out of the list.
    const QString broken = MakeFile("line\nbreak", "a");
    const std::vector<QString> paths = {broken, a};

    const std::vector<CFileException> failures =
        m_list.ApplyAddEach(paths, ComputeChecksums(paths, StatusFailure::IsAnError, FailedFile::IsKept, m_progress));

    EXPECT_EQ(PathsOf(m_list), (QStringList{a}));
    ASSERT_EQ(failures.size(), 1u);
    // The refused path comes back as a badPath failure, and a, which follows it, is still added.
    EXPECT_EQ(failures[0].m_cause, CFileException::badPath);
    EXPECT_EQ(failures[0].m_strFileName, broken);
}

TEST_F(ChecksumListAddEachTest, shouldAddNothingFromACancelOn)
{
    const QString a = MakeFile("a.txt", "a");
    const QString b = MakeFile("b.txt", "abc");
    const QString c = MakeFile("c.txt", "abc");
    const std::vector<QString> paths = {a, b, c};
    std::vector<FileChecksum> results =
        ComputeChecksums(paths, StatusFailure::IsAnError, FailedFile::IsKept, m_progress);
    ASSERT_EQ(results.size(), 3u);
    // The second file's read was the one the cancel stopped; the third finished on another thread.
    results[1] = FailedChecksum(CFileException(CFileException::cancelled, -1, b));

    // Once a result is a cancel, nothing from it onward is added, not even c, which was read in
    // full; the cancel itself is not returned as a failure.
    const std::vector<CFileException> failures = m_list.ApplyAddEach(paths, std::move(results));

    EXPECT_EQ(PathsOf(m_list), (QStringList{a}));
    EXPECT_TRUE(failures.empty());
}

}  // namespace
