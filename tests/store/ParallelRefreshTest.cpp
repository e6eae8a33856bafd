// The list's operations read several files at once; what they leave must be exactly what reading
// the files one after the other leaves: the same records in the same order, the same ones dropped,
// the same error stopping the pass at the same record, and a cancel acting as an error there.

#include "engine/ComputeChecksums.h"
#include "store/ChecksumList.h"

#include "engine/ParallelChecksums.h"
#include "engine/WorkProgress.h"
#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "tests/store/ListSteps.h"
#include "tests/support/ExclusiveLock.h"
#include "tests/support/ListPaths.h"
#include "tests/support/Md5Vectors.h"

#include "tests/support/NamedRows.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

// g: a good file, x: gone, d: a folder (exists, unreadable), l: held under an exclusive lock.
struct ListCase {
    const char* name;
    const char* kinds;
};

class ParallelRefreshTest : public testing::TestWithParam<ListCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QStringList MakeFiles(const char* kinds)
    {
        QStringList paths;
        for (int i = 0; kinds[i] != '\0'; ++i) {
            const QString path = m_dir.filePath(QStringLiteral("%1%2").arg(i).arg(QChar(kinds[i])));
            switch (kinds[i]) {
            case 'g':
            case 'l':
                WriteFile(path, QByteArray(i * 997 % 5000, static_cast<char>('a' + i % 26)));
                break;
            case 'd':
                EXPECT_TRUE(QDir().mkdir(path));
                break;
            default:
                break;
            }
            paths.append(path);
        }
        return paths;
    }

    QTemporaryDir m_dir;
};

// What the records say, one text per record: path, checksum and size.
QStringList Describe(const ChecksumList& list)
{
    QStringList lines;
    for (int i = 0; i < list.GetCount(); ++i) {
        const ChecksumItem& item = list.GetAt(i);
        lines << item.GetPath() + u' ' + item.GetChecksumText() + u' ' +
                     QString::number(item.GetModifiedTime().GetTime()) + u' ' +
                     QString::number(static_cast<int>(item.GetState() == RecordState::NotFound));
    }
    return lines;
}

// The list's refresh, reading the files one after the other as each record comes: the reference.
std::optional<CFileException> RefreshOneByOne(std::vector<ChecksumItem>& items)
{
    for (std::size_t i = 0; i < items.size();) {
        CFileStatus status;
        long osError = 0;
        if (!CFile::GetStatus(items[i].GetPath(), status, osError) && CFile::IsGone(osError)) {
            items[i++].SetNotFound();
            continue;
        }
        const FileChecksum computed = ComputeFileDigest(items[i].GetPath(), DigestKind::Md5, nullptr);
        if (computed.m_error)
            return *computed.m_error;
        items[i].SetComputed(computed);
        ++i;
    }
    return std::nullopt;
}

TEST_P(ParallelRefreshTest, shouldRefreshExactlyAsOneFileAfterTheOther)
{
    const QStringList paths = MakeFiles(GetParam().kinds);
    std::vector<std::unique_ptr<ExclusiveLock>> locks;
    for (const QString& path : paths) {
        if (path.endsWith(u'l'))
            locks.push_back(std::make_unique<ExclusiveLock>(path));
    }
    WriteFile(m_dir.filePath("Quillet.ini"), SettingsFileListing(paths));
    ChecksumList list(m_dir.filePath("Quillet.ini"));
    list.LoadSettings();
    std::vector<ChecksumItem> reference;
    for (const QString& path : paths)
        reference.emplace_back(path);
    const std::optional<CFileException> expectedError = RefreshOneByOne(reference);

    std::optional<CFileException> error;
    try {
        Recalculate(list);
    } catch (const CFileException& thrown) {
        error = thrown;
    }

    ASSERT_EQ(error.has_value(), expectedError.has_value());
    if (error) {
        EXPECT_EQ(error->m_strFileName, expectedError->m_strFileName);
        EXPECT_EQ(error->m_cause, expectedError->m_cause);
    }
    QStringList want;
    for (const ChecksumItem& item : reference)
        want << item.GetPath() + u' ' + item.GetChecksumText() + u' ' +
                    QString::number(item.GetModifiedTime().GetTime()) + u' ' +
                    QString::number(static_cast<int>(item.GetState() == RecordState::NotFound));
    EXPECT_EQ(Describe(list), want);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ParallelRefreshTest,
    testing::Values(ListCase{"allGood", "gggggggggggggggggggg"}, ListCase{"goneAmongGood", "xgxgggxxgx"},
                    ListCase{"folderStopsThePass", "gxggdgggxg"}, ListCase{"lockStopsThePass", "ggggggglgggdg"},
                    ListCase{"firstIsUnreadable", "dggg"}, ListCase{"allGone", "xxxx"}, ListCase{"empty", ""}),
    RowName());

// Every result of a batch in list order: outcome, checksum text and error cause.
QStringList OutcomesWith(const std::vector<QString>& list, int threads)
{
    WorkProgress progress;
    ParallelChecksums checksums(list, StatusFailure::GoneIsDropped, progress, threads);
    QStringList seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const FileChecksum& result = checksums.Wait(i);
        seen << QString::number(static_cast<int>(result.m_outcome)) + u' ' + result.m_text + u' ' +
                    QString::number(result.m_error ? result.m_error->m_cause : -1);
    }
    EXPECT_EQ(progress.m_bytesTotal.load(), progress.m_reads.bytesRead.load()) << threads;
    return seen;
}

// The same batch with one thread and with many gives the same outcome for every file.
TEST_F(ParallelRefreshTest, shouldGiveTheSameResultsWithOneThreadOrMany)
{
    const QStringList paths = MakeFiles("gxgdggxgggdgxggggggg");
    const std::vector<QString> list(paths.begin(), paths.end());
    const QStringList one = OutcomesWith(list, 1);
    EXPECT_EQ(OutcomesWith(list, 2), one);
    EXPECT_EQ(OutcomesWith(list, 8), one);
}

// A long list of small files with a few large ones and gone ones among them: the threads finish
// files out of order, and every result still comes out in its place.
TEST_F(ParallelRefreshTest, shouldHandOverLongListsInListOrder)
{
    std::vector<QString> list;
    for (int i = 0; i < 300; ++i) {
        list.push_back(m_dir.filePath(QStringLiteral("long%1").arg(i)));
        if (i % 37 == 5)
            continue;  // gone
        const int size = i % 50 == 7 ? 400 * 1024 + i : i * 13;
        WriteFile(list.back(), QByteArray(size, static_cast<char>('a' + i % 26)));
    }
    const QStringList one = OutcomesWith(list, 1);
    ASSERT_EQ(one.size(), 300);
    for (int i = 0; i < 300; ++i) {
        const QString expected =
            i % 37 == 5 ? QStringLiteral("1  -1") : QStringLiteral("0 %1 -1").arg(Md5OfFile(list[i]));
        EXPECT_EQ(one[i], expected) << i;
    }
    EXPECT_EQ(OutcomesWith(list, 2), one);
    EXPECT_EQ(OutcomesWith(list, 3), one);
    EXPECT_EQ(OutcomesWith(list, 8), one);
}

class CancelTest : public ParallelRefreshTest {};

// Cancelled before any file is read: an add adds nothing, a refresh changes nothing, and the
// start-up load keeps every stored path.
TEST_F(CancelTest, shouldActLikeAnErrorAtTheFirstFile)
{
    const QStringList paths = MakeFiles("gxgg");
    WorkProgress work;
    work.Cancel();

    ChecksumList added;
    try {
        const ChecksumList::PendingAdd pending = added.PrepareAdd({paths[0], paths[2]});
        added.ApplyAdd(pending,
                       ComputeChecksums(pending.m_toRead, StatusFailure::IsAnError, FailedFile::EndsTheWork, work));
        FAIL() << "a cancelled add went on";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::cancelled);
        EXPECT_EQ(error.m_strFileName, paths[0]);
    }
    EXPECT_EQ(added.GetCount(), 0);

    WriteFile(m_dir.filePath("Quillet.ini"), SettingsFileListing(paths));
    ChecksumList loaded = ChecksumList::Open(m_dir.filePath("Quillet.ini"));
    loaded.ApplyLoadRefresh(
        ComputeChecksums(loaded.GetPaths(), StatusFailure::GoneIsDropped, FailedFile::IsKept, work));
    EXPECT_EQ(PathsOf(loaded), paths) << "the gone file is kept too: it was never looked at";
    EXPECT_TRUE(loaded.TakeUnreadableAtLoad().empty()) << "a cancel is no error to report";
    for (int i = 0; i < loaded.GetCount(); ++i)
        EXPECT_TRUE(loaded.GetAt(i).GetChecksumText().isEmpty()) << i;
    EXPECT_THROW(loaded.ApplyRefresh(
                     ComputeChecksums(loaded.GetPaths(), StatusFailure::GoneIsDropped, FailedFile::EndsTheWork, work)),
                 CFileException);
    EXPECT_EQ(PathsOf(loaded), paths);
}

// Cancelled while a large file is read: the records before it are refreshed, it and the rest not.
TEST_F(CancelTest, shouldStopARefreshAtTheFileBeingRead)
{
    const QString a = m_dir.filePath("a");
    const QString big = m_dir.filePath("big");
    const QString c = m_dir.filePath("c");
    WriteFile(a, "abc");
    WriteFile(big, "abc");
    WriteFile(c, "abc");
    ChecksumList list;
    AddFiles(list, {a, big, c});
    WriteFile(a, "a");
    // Large only now, so that the add does not read it whole, and sparse, as only its length
    // matters: the refresh is still reading it when the cancel comes.
    ASSERT_TRUE(QFile::resize(big, 64 * 1024 * 1024));
    WriteFile(c, "a");

    WorkProgress work;
    std::vector<FileChecksum> results;
    std::thread compute([&, paths = list.GetPaths()] {
        results = ComputeChecksums(paths, StatusFailure::GoneIsDropped, FailedFile::EndsTheWork, work);
    });
    while (work.m_filesDone.load() < 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    work.Cancel();
    compute.join();
    std::optional<CFileException> error;
    try {
        list.ApplyRefresh(std::move(results));
    } catch (const CFileException& thrown) {
        error = thrown;
    }

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->m_cause, CFileException::cancelled);
    EXPECT_EQ(error->m_strFileName, big);
    EXPECT_EQ(list.GetAt(0).GetChecksumText(), kMd5OfA);
    EXPECT_EQ(list.GetAt(2).GetChecksumText(), kMd5OfAbc) << "a record after the cancelled one was refreshed";
}

}  // namespace
