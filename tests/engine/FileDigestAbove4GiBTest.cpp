// A digest of a file above 4 GiB, against a digest known in advance. Hashing 4 GiB takes a couple
// of seconds, longer than the other engine tests together.
#include "engine/FileDigest.h"
#include "tests/engine/FileDigestRead.h"

#include "tests/support/ScratchDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A sparse file above 4 GiB, with bytes of its own on both sides of the 4 GiB mark, so that any
// count of 32 bits in the read would show. The file takes a few pages of storage. One digest
// judges it: SHA-1, the fastest of the digests from OpenSSL with the processor's SHA instructions
// or without them. Its digest, from GNU coreutils, of the same file written by
//   python3 -c "f = open('sparse', 'wb'); k = 1 << 32
//   for at in (0, k - 3, k + 1, k + (1 << 20)): f.seek(at); f.write(b'sparse')"
// and then read by `sha1sum sparse`.
constexpr const char* kSha1OfSparse = "093b0bb69228b503446f5b6c42b48386daee1759";

// A folder in memory where there is one: there a hole reads as the kernel's one page of zeros, where
// a disk's file system fills a page of its cache for every 4 KiB of hole, seconds of the system's time.
QString FolderTemplate()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable())
        return QStringLiteral("/dev/shm/quillet-test-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/quillet-test-XXXXXX");
}

TEST(FileDigestAbove4GiBTest, shouldGiveTheKnownDigestOfASparseFileAbove4GiB)
{
    ScratchDir dir(FolderTemplate());
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sparse"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        constexpr qint64 k4GiB = qint64{1} << 32;
        for (const qint64 at : {qint64{0}, k4GiB - 3, k4GiB + 1, k4GiB + (qint64{1} << 20)}) {
            ASSERT_TRUE(file.seek(at));
            ASSERT_EQ(file.write("sparse"), 6);
        }
    }
    ASSERT_EQ(QFile(path).size(), (qint64{1} << 32) + (qint64{1} << 20) + 6);

    EXPECT_EQ(ReadFileDigest(path, DigestKind::Sha1), kSha1OfSparse);
}

}  // namespace
