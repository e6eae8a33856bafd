// Calls queued on a batch are made in the order queued, through io_uring where the kernel offers
// it and one by one otherwise, with the results the calls themselves give.

#include "platform/FileCallBatch.h"

#include "platform/FileSystemPath.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool IsOpenDescriptor(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

class FileCallBatchTest : public testing::TestWithParam<FileCallBatch::Calls> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = FileDescriptor(::open(EncodeFileSystemPath(m_dir.path()).constData(), O_PATH | O_DIRECTORY));
        ASSERT_GE(m_folder.get(), 0);
    }

    QTemporaryDir m_dir;
    FileDescriptor m_folder{-1};
};

TEST_P(FileCallBatchTest, shouldOpenReadAndCloseWithTheCallsOwnResults)
{
    FileCallBatch batch(8, GetParam());
    if (GetParam() == FileCallBatch::Calls::OneByOne)
        EXPECT_FALSE(batch.IsTogether());
    else if (!batch.IsTogether())
        std::printf("this kernel offers no io_uring: the calls are made one by one\n");
    WriteFile(m_dir.filePath("a"), QByteArray("0123456789"));
    WriteFile(m_dir.filePath("b"), QByteArray());

    const std::size_t openA = batch.QueueOpen({m_folder.get(), "a"}, O_RDONLY | O_CLOEXEC);
    const std::size_t openMissing = batch.QueueOpen({m_folder.get(), "missing"}, O_RDONLY | O_CLOEXEC);
    const std::size_t openB = batch.QueueOpen({m_folder.get(), "b"}, O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(batch.Queued(), 3u);
    batch.Submit();
    EXPECT_EQ(batch.Queued(), 0u);
    ASSERT_GE(batch.Result(openA), 0);
    EXPECT_EQ(batch.Result(openMissing), -ENOENT);
    ASSERT_GE(batch.Result(openB), 0);
    FileDescriptor a(static_cast<int>(batch.Result(openA)));
    FileDescriptor b(static_cast<int>(batch.Result(openB)));

    // Reads at each file's position, which they move on, as read(2) does: two submissions read
    // the file's two parts.
    char first[4] = {};
    char empty[4] = {};
    const std::size_t readA = batch.QueueRead(a.get(), first, sizeof first);
    const std::size_t readB = batch.QueueRead(b.get(), empty, sizeof empty);
    const std::size_t readBad = batch.QueueRead(-1, empty, sizeof empty);
    batch.Submit();
    EXPECT_EQ(batch.Result(readA), 4);
    EXPECT_EQ(std::memcmp(first, "0123", 4), 0);
    EXPECT_EQ(batch.Result(readB), 0);
    EXPECT_EQ(batch.Result(readBad), -EBADF);
    char rest[16] = {};
    const std::size_t readRest = batch.QueueRead(a.get(), rest, sizeof rest);
    batch.Submit();
    EXPECT_EQ(batch.Result(readRest), 6);
    EXPECT_EQ(std::memcmp(rest, "456789", 6), 0);

    const int aNumber = a.get();
    batch.QueueClose(std::move(a));
    EXPECT_TRUE(IsOpenDescriptor(aNumber)) << "closed by the submission, not before";
    batch.Submit();
    EXPECT_FALSE(IsOpenDescriptor(aNumber));
    EXPECT_EQ(a.get(), -1);
}

// A close queued and never submitted still happens when the batch ends; so does one queued when
// the batch has no room left, at once.
TEST_P(FileCallBatchTest, shouldCloseEveryDescriptorItWasGiven)
{
    WriteFile(m_dir.filePath("a"), QByteArray("a"));
    const auto open = [&] { return FileDescriptor(::openat(m_folder.get(), "a", O_RDONLY | O_CLOEXEC)); };
    FileDescriptor kept = open();
    FileDescriptor overflow = open();
    const int keptNumber = kept.get();
    const int overflowNumber = overflow.get();
    {
        FileCallBatch batch(1, GetParam());
        batch.QueueClose(std::move(kept));
        batch.QueueClose(std::move(overflow));
        EXPECT_FALSE(IsOpenDescriptor(overflowNumber));
        EXPECT_TRUE(IsOpenDescriptor(keptNumber));
    }
    EXPECT_FALSE(IsOpenDescriptor(keptNumber));
}

INSTANTIATE_TEST_SUITE_P(Calls, FileCallBatchTest,
                         testing::Values(FileCallBatch::Calls::Together, FileCallBatch::Calls::OneByOne),
                         [](const testing::TestParamInfo<FileCallBatch::Calls>& info) {
                             return info.param == FileCallBatch::Calls::Together ? "together" : "oneByOne";
                         });

}  // namespace
