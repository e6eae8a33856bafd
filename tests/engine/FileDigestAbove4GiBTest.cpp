// A digest of a file above 4 GiB, judged by the coreutils tool. Reading 4 GiB and hashing it
// takes several seconds on either side, longer than the other engine tests together.
#include "engine/FileDigest.h"
#include "tests/engine/FileDigestRead.h"

#include "tests/support/Md5sumTool.h"
#include "tests/support/ScratchDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A sparse file above 4 GiB, with bytes of its own on both sides of the 4 GiB mark, so that any
// count of 32 bits in the read would show. The file takes a few blocks of the disk; one digest
// judges it: BLAKE2b, whose tool is the fastest of those for the digests from OpenSSL.
TEST(FileDigestAbove4GiBTest, shouldGiveB2sumsDigestOfASparseFileAbove4GiB)
{
    ScratchDir dir;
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
    const md5sumtool::Run b2sum = md5sumtool::Shell(dir.path(), QStringLiteral("b2sum sparse"));
    ASSERT_EQ(b2sum.exitCode, 0) << b2sum.err.toStdString();

    EXPECT_EQ(ReadFileDigest(path, DigestKind::Blake2b512), b2sum.out.first(128).toStdString());
}

}  // namespace
