// Files read side by side get exactly what a file read alone gets, also when one of them changes
// while it is read: read once more, and refused when it changes again. Files of other digests
// between them are read whole, with the same rule. The lanes' system calls go through io_uring
// where the kernel offers it, else one by one: both give the same.

#include "engine/FileLanes.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace {

// A file that another program rewrites, with a new size, when a pass over it reads its first
// bytes, for the first `passes` passes; read at once (a file read whole) or among other files'
// reads (a file in a lane).
class RewrittenFile : public CFile {
public:
    RewrittenFile(FileDescriptor opened, const QString& path, const CFileStatus& status, int passes)
        : CFile(std::move(opened), path, modeRead | shareDenyWrite | typeBinary, status), m_path(path),
          m_passesLeft(passes)
    {
    }

    QueuedRead QueueRead(FileCallBatch& calls, void* buffer, unsigned count) override
    {
        RewriteAtPassStart();
        return CFile::QueueRead(calls, buffer, count);
    }

protected:
    long ReadFromSystem(int fd, void* buffer, std::size_t count) override
    {
        RewriteAtPassStart();
        return CFile::ReadFromSystem(fd, buffer, count);
    }

private:
    void RewriteAtPassStart()
    {
        if (m_passesLeft > 0 && GetPosition() == 0) {
            --m_passesLeft;
            ++m_rewrites;
            WriteFile(m_path, QByteArray(1000 * m_rewrites + 1, static_cast<char>('0' + m_rewrites)));
        }
    }

    QString m_path;
    int m_passesLeft;
    int m_rewrites = 0;
};

QByteArray DigestOf(const QString& path, DigestKind kind)
{
    return QCryptographicHash::hash(ReadFile(path),
                                    kind == DigestKind::Md5 ? QCryptographicHash::Md5 : QCryptographicHash::Sha256)
        .toHex();
}

const char* NameOf(FileCallBatch::Calls calls)
{
    return calls == FileCallBatch::Calls::Together ? "together" : "oneByOne";
}

// Reads the files with the lanes and returns every result, checking that each comes once.
std::vector<std::optional<FileChecksum>> ReadWithLanes(FileLanes& lanes, const std::vector<QString>& paths,
                                                       const std::vector<PathStatus>& statuses,
                                                       const std::vector<DigestKind>& kinds)
{
    std::size_t next = 0;
    std::vector<std::optional<FileChecksum>> results(paths.size());
    lanes.ReadAll(
        [&]() -> std::optional<std::size_t> { return next < paths.size() ? std::optional(next++) : std::nullopt; },
        paths, statuses, kinds,
        [&](std::size_t index, FileChecksum result) {
            EXPECT_FALSE(results[index].has_value()) << index;
            results[index] = std::move(result);
        });
    return results;
}

struct ChangeCase {
    const char* name;
    int passesChanged;
    bool computed;
};

class FileLanesChangeTest : public testing::TestWithParam<std::tuple<ChangeCase, FileCallBatch::Calls>> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QTemporaryDir m_dir;
};

constexpr std::size_t kFiles = 20;
// One file read whole for SHA-256, and one in a lane, each rewritten while it is read.
constexpr std::size_t kChangingWhole = 7;
constexpr std::size_t kChangingInLane = 8;

TEST_P(FileLanesChangeTest, shouldReadAChangingFileOnceMoreAndRefuseItWhenItChangesAgain)
{
    const auto& [change, calls] = GetParam();
    std::vector<QString> paths;
    std::vector<PathStatus> statuses;
    // Every third file, the first changing one among them, is read whole for SHA-256 between the
    // lanes.
    std::vector<DigestKind> kinds;
    std::vector<qsizetype> sizes;
    for (std::size_t i = 0; i < kFiles; ++i) {
        paths.push_back(m_dir.filePath(QStringLiteral("file%1").arg(i)));
        sizes.push_back(static_cast<qsizetype>(i * 611 % 5000 + 5000));
        WriteFile(paths.back(), QByteArray(sizes.back(), static_cast<char>('a' + i)));
        statuses.push_back(QueryPathStatus(paths.back()));
        kinds.push_back(i % 3 == kChangingWhole % 3 ? DigestKind::Sha256 : DigestKind::Md5);
    }
    ASSERT_EQ(kinds[kChangingWhole], DigestKind::Sha256);
    ASSERT_EQ(kinds[kChangingInLane], DigestKind::Md5);
    const int passes = change.passesChanged;
    FileLanes lanes(
        16, StatusFailure::IsAnError, nullptr,
        [&paths, passes](FileDescriptor opened, const QString& path, const CFileStatus& status) {
            const bool changing = path == paths[kChangingWhole] || path == paths[kChangingInLane];
            return std::unique_ptr<CFile>(
                std::make_unique<RewrittenFile>(std::move(opened), path, status, changing ? passes : 0));
        },
        calls);
    const std::vector<std::optional<FileChecksum>> results = ReadWithLanes(lanes, paths, statuses, kinds);

    for (std::size_t i = 0; i < kFiles; ++i) {
        ASSERT_TRUE(results[i].has_value()) << i;
        const FileChecksum& result = *results[i];
        const bool changing = i == kChangingWhole || i == kChangingInLane;
        if (changing && !change.computed) {
            ASSERT_NE(result.m_error, nullptr) << i;
            EXPECT_EQ(result.m_error->m_cause, CFileException::changedWhileRead) << i;
            EXPECT_EQ(result.m_error->m_strFileName, paths[i]);
            EXPECT_TRUE(result.m_text.isEmpty());
            continue;
        }
        ASSERT_EQ(result.m_outcome, FileChecksum::Outcome::Computed) << i;
        EXPECT_EQ(result.m_text.toLatin1(), DigestOf(paths[i], kinds[i])) << i;
        EXPECT_EQ(result.m_status.m_size, static_cast<std::uint64_t>(ReadFile(paths[i]).size())) << i;
        if (!changing || passes == 0) {
            EXPECT_EQ(ReadFile(paths[i]).size(), sizes[i]) << i;
        }
    }
    if (passes > 0) {
        EXPECT_EQ(ReadFile(paths[kChangingWhole]).size(), 1000 * passes + 1);
        EXPECT_EQ(ReadFile(paths[kChangingInLane]).size(), 1000 * passes + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileLanesChangeTest,
    testing::Combine(testing::Values(ChangeCase{"unchanged", 0, true}, ChangeCase{"changedOnce", 1, true},
                                     ChangeCase{"changedTwice", 2, false}),
                     testing::Values(FileCallBatch::Calls::Together, FileCallBatch::Calls::OneByOne)),
    [](const testing::TestParamInfo<FileLanesChangeTest::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
    });

class FileLanesTest : public testing::TestWithParam<FileCallBatch::Calls> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QTemporaryDir m_dir;
};

// The opens of one submission are relative to one folder held open: a list whose files take
// turns between folders still reads every file, whatever its size, in every lane.
TEST_P(FileLanesTest, shouldReadFilesOfManyFoldersTakingTurns)
{
    constexpr int kFolders = 5;
    constexpr std::size_t kCount = 150;
    for (int f = 0; f < kFolders; ++f)
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder%1").arg(f)));
    std::vector<QString> paths;
    std::vector<PathStatus> statuses;
    for (std::size_t i = 0; i < kCount; ++i) {
        // Runs of one to four files in a folder, then the next folder; sizes around the block, the
        // lane's piece, and empty.
        const int folder = static_cast<int>(i * i / 3 % kFolders);
        paths.push_back(m_dir.filePath(QStringLiteral("folder%1/f%2").arg(folder).arg(i)));
        const qsizetype size = i % 7 == 0 ? 0 : static_cast<qsizetype>(i * 4099 % 300000);
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype b = 0; b < size; ++b)
            bytes[b] = static_cast<char>(b * 31 + i);
        WriteFile(paths.back(), bytes);
        statuses.push_back(QueryPathStatus(paths.back()));
    }
    for (const std::size_t lanes : {1, 5, 32}) {
        FileLanes fileLanes(lanes, StatusFailure::IsAnError, nullptr, FileLanes::AdoptForReading, GetParam());
        const std::vector<std::optional<FileChecksum>> results = ReadWithLanes(fileLanes, paths, statuses, {});
        for (std::size_t i = 0; i < kCount; ++i) {
            ASSERT_TRUE(results[i].has_value()) << i;
            ASSERT_EQ(results[i]->m_outcome, FileChecksum::Outcome::Computed) << i << " with lanes " << lanes;
            EXPECT_EQ(results[i]->m_text.toLatin1(), DigestOf(paths[i], DigestKind::Md5))
                << i << " with lanes " << lanes;
        }
    }
}

// A status taken when the path was a regular file, and a pipe or a device in its place by the time
// it is opened: refused as not a regular file, after one bounded read at most (a pipe without a
// writer and /dev/zero alike), beside files that are read as usual.
TEST_P(FileLanesTest, shouldRefuseWhatTookARegularFilesPlaceAfterItsStatus)
{
    const QString regular = m_dir.filePath("regular");
    WriteFile(regular, QByteArray(3000, 'r'));
    const PathStatus status = QueryPathStatus(regular);
    const QString pipe = m_dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(EncodeFileSystemPath(pipe).constData(), 0600), 0);
    const std::vector<QString> paths{regular, pipe, QStringLiteral("/dev/zero"), regular};
    const std::vector<PathStatus> statuses(paths.size(), status);
    FileLanes lanes(4, StatusFailure::IsAnError, nullptr, FileLanes::AdoptForReading, GetParam());
    const std::vector<std::optional<FileChecksum>> results = ReadWithLanes(lanes, paths, statuses, {});
    for (const std::size_t i : {0, 3}) {
        ASSERT_TRUE(results[i].has_value());
        EXPECT_EQ(results[i]->m_text.toLatin1(), DigestOf(regular, DigestKind::Md5));
    }
    for (const std::size_t i : {1, 2}) {
        ASSERT_TRUE(results[i].has_value());
        ASSERT_NE(results[i]->m_error, nullptr) << paths[i].toStdString();
        EXPECT_EQ(results[i]->m_error->m_cause, CFileException::invalidFile) << paths[i].toStdString();
        EXPECT_EQ(results[i]->m_error->m_strFileName, paths[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, FileLanesTest,
                         testing::Values(FileCallBatch::Calls::Together, FileCallBatch::Calls::OneByOne),
                         [](const testing::TestParamInfo<FileCallBatch::Calls>& info) { return NameOf(info.param); });

}  // namespace
