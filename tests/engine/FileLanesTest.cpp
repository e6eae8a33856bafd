// Files read side by side get exactly what a file read alone gets, also when one of them changes
// while it is read: read once more, and refused when it changes again. Files of other digests
// between them are read whole, with the same rule.

#include "engine/FileLanes.h"

#include "platform/CFileException.h"

#include "tests/support/NamedRows.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// A file that another program rewrites, with a new size, when a pass over it reads its first
// bytes, for the first `passes` passes.
class RewrittenFile : public CFile {
public:
    RewrittenFile(const HeldFolder::Place& place, const QString& path, const CFileStatus& status, int passes)
        : CFile(place, path, modeRead | shareDenyWrite | typeBinary, status), m_path(path), m_passesLeft(passes)
    {
    }

protected:
    long ReadFromSystem(int fd, void* buffer, std::size_t count) override
    {
        if (m_passesLeft > 0 && ::lseek(fd, 0, SEEK_CUR) == 0) {
            --m_passesLeft;
            ++m_rewrites;
            WriteFile(m_path, QByteArray(1000 * m_rewrites + 1, static_cast<char>('0' + m_rewrites)));
        }
        return CFile::ReadFromSystem(fd, buffer, count);
    }

private:
    QString m_path;
    int m_passesLeft;
    int m_rewrites = 0;
};

struct ChangeCase {
    const char* name;
    int passesChanged;
    bool computed;
    qsizetype finalSize;
};

class FileLanesTest : public testing::TestWithParam<ChangeCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QTemporaryDir m_dir;
};

constexpr std::size_t kFiles = 20;
constexpr std::size_t kChanging = 7;

TEST_P(FileLanesTest, shouldReadAChangingFileOnceMoreAndRefuseItWhenItChangesAgain)
{
    std::vector<QString> paths;
    std::vector<PathStatus> statuses;
    // Every third file, the changing one among them, is read whole for SHA-256 between the lanes.
    std::vector<DigestKind> kinds;
    for (std::size_t i = 0; i < kFiles; ++i) {
        paths.push_back(m_dir.filePath(QStringLiteral("file%1").arg(i)));
        WriteFile(paths.back(), QByteArray(static_cast<qsizetype>(i * 611 % 5000 + 5000), static_cast<char>('a' + i)));
        statuses.push_back(QueryPathStatus(paths.back()));
        kinds.push_back(i % 3 == kChanging % 3 ? DigestKind::Sha256 : DigestKind::Md5);
    }
    FileLanes lanes(16, StatusFailure::IsAnError, nullptr,
                    [](const HeldFolder::Place& place, const QString& path, const CFileStatus& status) {
                        const int passes =
                            path.endsWith(QStringLiteral("file%1").arg(kChanging)) ? GetParam().passesChanged : 0;
                        return std::unique_ptr<CFile>(std::make_unique<RewrittenFile>(place, path, status, passes));
                    });
    std::size_t next = 0;
    std::vector<std::optional<FileChecksum>> results(kFiles);
    lanes.ReadAll([&]() -> std::optional<std::size_t> { return next < kFiles ? std::optional(next++) : std::nullopt; },
                  paths, statuses, kinds,
                  [&](std::size_t index, FileChecksum result) {
                      EXPECT_FALSE(results[index].has_value()) << index;
                      results[index] = std::move(result);
                  });

    for (std::size_t i = 0; i < kFiles; ++i) {
        ASSERT_TRUE(results[i].has_value()) << i;
        const FileChecksum& result = *results[i];
        if (i == kChanging && !GetParam().computed) {
            ASSERT_NE(result.m_error, nullptr);
            EXPECT_EQ(result.m_error->m_cause, CFileException::changedWhileRead);
            EXPECT_EQ(result.m_error->m_strFileName, paths[i]);
            EXPECT_TRUE(result.m_text.isEmpty());
            continue;
        }
        ASSERT_EQ(result.m_outcome, FileChecksum::Outcome::Computed) << i;
        const QCryptographicHash::Algorithm algorithm =
            kinds[i] == DigestKind::Md5 ? QCryptographicHash::Md5 : QCryptographicHash::Sha256;
        EXPECT_EQ(result.m_text.toStdString(),
                  QCryptographicHash::hash(ReadFile(paths[i]), algorithm).toHex().toStdString())
            << i;
        EXPECT_EQ(result.m_status.m_size, static_cast<std::uint64_t>(ReadFile(paths[i]).size())) << i;
    }
    EXPECT_EQ(ReadFile(paths[kChanging]).size(), GetParam().finalSize);
}

INSTANTIATE_TEST_SUITE_P(Changes, FileLanesTest,
                         testing::Values(ChangeCase{"unchanged", 0, true, 7 * 611 + 5000},
                                         ChangeCase{"changedOnce", 1, true, 1001},
                                         ChangeCase{"changedTwice", 2, false, 2001}),
                         RowName());

}  // namespace
