#include "store/ChecksumItem.h"

#include "engine/FileChecksum.h"
#include "platform/CFileException.h"
#include "store/ChecksumList.h"
#include "tests/store/ListSteps.h"
#include "tests/support/ExclusiveLock.h"
#include "tests/support/ListFolderTest.h"
#include "tests/support/Md5Vectors.h"
#include "tests/support/TestFiles.h"

#include "tests/support/FileErrorCheck.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using ChecksumItemTest = ListFolderTest;

TEST_F(ChecksumItemTest, shouldCarryOnlyItsPathWhenMadeFromTheSettingsFile)
{
    const QString path = PathOf("a.txt");
    WriteFile(path, "abc");

    const ChecksumItem item(path);

    EXPECT_EQ(item.GetPath(), path);
    EXPECT_TRUE(item.GetChecksumText().isEmpty());
    EXPECT_EQ(item.GetModifiedTime(), CTime(0));
    EXPECT_EQ(item.GetCalculatedTime(), CTime(0));
}

TEST_F(ChecksumItemTest, shouldTakeEveryFieldFromTheChecksumComputedForIt)
{
    const QString path = PathOf("digest.txt");
    WriteFile(path, "message digest");
    SetModifiedTime(path, 1600000000);

    ChecksumItem item(path);
    const CTime before = CTime::GetCurrentTime();
    item.SetComputed(ComputeFileDigest(path, DigestKind::Md5, nullptr));
    const CTime after = CTime::GetCurrentTime();

    EXPECT_EQ(item.GetPath(), path);
    EXPECT_EQ(item.GetChecksumText(), kMd5OfMessageDigest);
    EXPECT_EQ(item.GetModifiedTime(), CTime(1600000000));
    EXPECT_GE(item.GetCalculatedTime().GetTime(), before.GetTime());
    EXPECT_LE(item.GetCalculatedTime().GetTime(), after.GetTime());
}

TEST_F(ChecksumItemTest, shouldTakeTheChecksumAndTheStatusOfTheLatestRead)
{
    const QString path = PathOf("changing.txt");
    WriteFile(path, "abc");
    SetModifiedTime(path, 1600000000);
    ChecksumItem item(path);
    item.SetComputed(ComputeFileDigest(path, DigestKind::Md5, nullptr));
    WriteFile(path, "a");
    SetModifiedTime(path, 1700000000);

    item.SetComputed(ComputeFileDigest(path, DigestKind::Md5, nullptr));

    EXPECT_EQ(item.GetChecksumText(), kMd5OfA);
    EXPECT_EQ(item.GetModifiedTime(), CTime(1700000000));
}

// A recalculation that meets a file it cannot read leaves that record as it was.
TEST_F(ChecksumItemTest, shouldKeepChecksumAndTimesWhenTheFileCannotBeRead)
{
    const QString path = PathOf("locked.txt");
    WriteFile(path, "abc");
    SetModifiedTime(path, 1600000000);
    ChecksumList list;
    AddFiles(list, {path});
    const ChecksumItem before = list.GetAt(0);
    WriteFile(path, "a");
    SetModifiedTime(path, 1700000000);
    const ExclusiveLock lock(path);

    ExpectFileError([&] { Recalculate(list); }, CFileException::sharingViolation, path);

    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).GetChecksumText(), before.GetChecksumText());
    EXPECT_EQ(list.GetAt(0).GetModifiedTime(), CTime(1600000000));
    EXPECT_EQ(list.GetAt(0).GetCalculatedTime(), before.GetCalculatedTime());
}

}  // namespace

namespace {

struct PreviousCase {
    const char* name;
    std::vector<QString> computed;  // the checksums taken one after the other
    QString previous;               // what the record then keeps as the previous checksum
};

class ChecksumItemPreviousTest : public testing::TestWithParam<PreviousCase> {};

TEST_P(ChecksumItemPreviousTest, shouldKeepTheChecksumTheLastComputationChanged)
{
    const PreviousCase& c = GetParam();
    ChecksumItem item(QStringLiteral("/srv/a.txt"));
    for (const QString& text : c.computed) {
        FileChecksum computed;
        computed.m_outcome = FileChecksum::Outcome::Computed;
        computed.m_text = text;
        item.SetComputed(computed);
    }
    EXPECT_EQ(item.GetPreviousChecksumText().toStdString(), c.previous.toStdString());
    EXPECT_EQ(item.GetChecksumText(), c.computed.back());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ChecksumItemPreviousTest,
    testing::Values(PreviousCase{"firstChecksumOfARecordMadeWithItsPathAlone", {kMd5OfAbc}, QString()},
                    PreviousCase{"unchanged", {kMd5OfAbc, kMd5OfAbc}, QString()},
                    PreviousCase{"changed", {kMd5OfAbc, kMd5OfA}, kMd5OfAbc},
                    PreviousCase{"changedThenUnchanged", {kMd5OfAbc, kMd5OfA, kMd5OfA}, QString()},
                    PreviousCase{"changedTwice", {kMd5OfAbc, kMd5OfA, kMd5OfEmpty}, kMd5OfA},
                    PreviousCase{"changedBack", {kMd5OfAbc, kMd5OfA, kMd5OfAbc}, kMd5OfA}),
    RowName());

}  // namespace
