/*
 * Checks how a ChecksumItem takes its checksum, times and state from successive reads of its file,
 * along with the helpers it rests on. DigestOfText and TextOfDigest convert between 32 lower-case
 * hex digits and a SeenChecksum::Digest, and CompareWithSeen judges a read against the one before.
 * The first tests run real files through ComputeFileDigest or a ChecksumList. The parameterized
 * ones build FileChecksum and SeenChecksum values by hand, so every time and digest in a row is
 * fixed.
 */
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
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ChecksumItemTest = ListFolderTest;

TEST_F(ChecksumItemTest, shouldCarryOnlyItsPathWhenMadeFromTheSettingsFile)
{
    const QString path = PathOf("a.txt");
    WriteFile(path, "abc");

    // An item made from a path alone has an empty checksum and both times at CTime(0).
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
    // The calculated time comes from the clock, so it is bounded by readings taken on both sides
    // instead of being compared exactly.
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

    // The second read replaces the checksum text and the modification time of the first. Nothing
    // of the earlier read stays in these fields.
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
    // The content and time have already changed when the lock makes the read fail. Any field
    // copied from the new file would therefore show up in the checks.
    const ExclusiveLock lock(path);

    // The failure reaches the caller as a sharing violation naming the path. The record, including
    // its calculated time, must stay as before.
    ExpectFileError([&] { Recalculate(list); }, CFileException::sharingViolation, path);

    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).GetChecksumText(), before.GetChecksumText());
    EXPECT_EQ(list.GetAt(0).GetModifiedTime(), CTime(1600000000));
    EXPECT_EQ(list.GetAt(0).GetCalculatedTime(), before.GetCalculatedTime());
}

}  // namespace

namespace {

// These digests are checked below against kMd5OfAbc and the second text, in both directions, so
// the rows can use them in place of computed checksums.
constexpr SeenChecksum::Digest kDigestOfAbc = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                               0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
constexpr SeenChecksum::Digest kDigestOfA = {0x0c, 0xc1, 0x75, 0xb9, 0xc0, 0xf1, 0xb6, 0xa8,
                                             0x31, 0xc3, 0x99, 0xe2, 0x69, 0x77, 0x26, 0x61};

// The calculated time defaults to one fixed value, so two reads of the same bytes compare equal
// unless a row says otherwise. The nanoseconds argument lets rows differ below the second.
SeenChecksum Seen(const SeenChecksum::Digest& digest, std::uint64_t size, std::int64_t modified,
                  std::int32_t nanoseconds = 0, std::int64_t calculated = 1700000000)
{
    return {digest, size, CTime(modified), CTime(calculated), nanoseconds};
}

TEST(SeenChecksumDigest, shouldReadExactly32LowerCaseDigits)
{
    EXPECT_EQ(DigestOfText(kMd5OfAbc), kDigestOfAbc);
    EXPECT_EQ(DigestOfText(std::string_view("0cc175b9c0f1b6a831c399e269772661")), kDigestOfA);
    EXPECT_EQ(TextOfDigest(kDigestOfAbc), kMd5OfAbc);
    // Text that is empty, upper case, one digit short or long, or that holds a non-hex character
    // or a space must give no digest.
    for (const QString& text : {QString(), kMd5OfAbc.toUpper(), kMd5OfAbc.left(31), kMd5OfAbc + u'0',
                                QString(kMd5OfAbc).replace(5, 1, u'g'), QString(kMd5OfAbc).replace(0, 1, u' ')})
        EXPECT_FALSE(DigestOfText(text).has_value()) << text.toStdString();
}

struct CompareCase {
    const char* name;
    std::optional<SeenChecksum> before;
    SeenChecksum now;
    RecordState expected;
};

class CompareWithSeenTest : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareWithSeenTest, shouldJudgeTheReadAgainstTheOneBefore)
{
    const CompareCase& c = GetParam();
    // A null pointer stands for no earlier read.
    EXPECT_EQ(CompareWithSeen(c.before ? &*c.before : nullptr, c.now), c.expected);
}

// The digest decides between Unchanged and Changed: the same bytes stay Unchanged even with a new
// time. New bytes with the same size, seconds and nanoseconds give ChangedWithoutWrite, while any
// difference in size or time, even one nanosecond, gives plain Changed.
INSTANTIATE_TEST_SUITE_P(
    Rows, CompareWithSeenTest,
    testing::Values(CompareCase{"nothingBefore", std::nullopt, Seen(kDigestOfAbc, 3, 1600000000), RecordState::New},
                    CompareCase{"sameBytes", Seen(kDigestOfAbc, 3, 1600000000, 5), Seen(kDigestOfAbc, 3, 1600000000, 5),
                                RecordState::Unchanged},
                    // A touch, or a copy that kept the bytes: the checksum says unchanged.
                    CompareCase{"sameBytesNewTime", Seen(kDigestOfAbc, 3, 1600000000),
                                Seen(kDigestOfAbc, 3, 1700000000), RecordState::Unchanged},
                    CompareCase{"newBytesNewTime", Seen(kDigestOfAbc, 3, 1600000000), Seen(kDigestOfA, 3, 1700000000),
                                RecordState::Changed},
                    CompareCase{"newBytesNewSize", Seen(kDigestOfAbc, 3, 1600000000), Seen(kDigestOfA, 1, 1600000000),
                                RecordState::Changed},
                    CompareCase{"newBytesTimeApartBelowTheSecond", Seen(kDigestOfAbc, 3, 1600000000, 1),
                                Seen(kDigestOfA, 3, 1600000000, 2), RecordState::Changed},
                    CompareCase{"newBytesSameSizeAndTime", Seen(kDigestOfAbc, 3, 1600000000, 7),
                                Seen(kDigestOfA, 3, 1600000000, 7, 1800000000), RecordState::ChangedWithoutWrite}),
    [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

// Fills only the fields a test item reads and marks the outcome as Computed.
FileChecksum Computed(const QString& text, std::uint64_t size, std::int64_t modified, std::int64_t calculated)
{
    FileChecksum computed;
    computed.m_outcome = FileChecksum::Outcome::Computed;
    computed.m_text = text;
    computed.m_status.m_size = size;
    computed.m_status.m_mtime = CTime(modified);
    computed.m_calculatedTime = CTime(calculated);
    return computed;
}

// One read after another: each is judged against the one before it, or against what the settings
// file stored when there was none in this run; the save keeps what was seen last.
struct SequenceCase {
    const char* name;
    std::optional<SeenChecksum> stored;
    // "abc" and "a" stand for reads of those contents (the first at time 1600000000, the second at
    // 1700000000), "gone" for a file not found, "unread" for one that could not be read.
    std::vector<const char*> reads;
    RecordState state;
    std::optional<SeenChecksum> before;
    std::optional<SeenChecksum> lastSeen;
};

class ChecksumItemSequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(ChecksumItemSequenceTest, shouldKeepWhatWasSeenAndJudgeEachRead)
{
    const SequenceCase& c = GetParam();
    ChecksumItem item(QStringLiteral("/srv/a.txt"), c.stored);
    // Each event takes the next calculated time, starting at 1800000001, so the kRead constants'
    // last digit tells which step of a sequence produced them.
    std::int64_t calculated = 1800000000;
    for (const std::string_view read : c.reads) {
        ++calculated;
        if (read == "abc")
            item.SetComputed(Computed(kMd5OfAbc, 3, 1600000000, calculated));
        else if (read == "a")
            item.SetComputed(Computed(kMd5OfA, 3, 1700000000, calculated));
        else if (read == "gone")
            item.SetNotFound();
        else
            item.SetNotRead();
    }
    EXPECT_EQ(item.GetState(), c.state);
    // A null seen-before maps to nullopt so it can compare with rows that have nothing before.
    EXPECT_EQ(item.GetSeenBefore() != nullptr ? std::optional(*item.GetSeenBefore()) : std::nullopt, c.before);
    EXPECT_EQ(item.GetLastSeen(), c.lastSeen);
    // An item whose file is gone shows no checksum text, even while it keeps last-seen values.
    if (c.state == RecordState::NotFound) {
        EXPECT_TRUE(item.GetChecksumText().isEmpty());
    }
}

// kStoredAbc's calculated time is earlier than any read's, so the rows can tell stored values from
// a fresh read of the same bytes.
const SeenChecksum kStoredAbc = Seen(kDigestOfAbc, 3, 1600000000, 0, 1500000000);
const SeenChecksum kReadAbc1 = Seen(kDigestOfAbc, 3, 1600000000, 0, 1800000001);
const SeenChecksum kReadA1 = Seen(kDigestOfA, 3, 1700000000, 0, 1800000001);
const SeenChecksum kReadA2 = Seen(kDigestOfA, 3, 1700000000, 0, 1800000002);
const SeenChecksum kReadAbc2 = Seen(kDigestOfAbc, 3, 1600000000, 0, 1800000002);
const SeenChecksum kReadAbc3 = Seen(kDigestOfAbc, 3, 1600000000, 0, 1800000003);

// Each event moves last-seen into seen-before, but only a successful read replaces last-seen. For
// example, backAfterChangeAndGone ends with kReadA1 before, kReadAbc3 last, and Changed.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ChecksumItemSequenceTest,
    testing::Values(
        SequenceCase{"loadedNotRead", kStoredAbc, {}, RecordState::NotRead, kStoredAbc, kStoredAbc},
        SequenceCase{"loadedWithoutValues", std::nullopt, {}, RecordState::NotRead, std::nullopt, std::nullopt},
        SequenceCase{"storedThenSame", kStoredAbc, {"abc"}, RecordState::Unchanged, kStoredAbc, kReadAbc1},
        SequenceCase{"storedThenChanged", kStoredAbc, {"a"}, RecordState::Changed, kStoredAbc, kReadA1},
        SequenceCase{"nothingStoredThenRead", std::nullopt, {"abc"}, RecordState::New, std::nullopt, kReadAbc1},
        SequenceCase{"readTwice", std::nullopt, {"abc", "abc"}, RecordState::Unchanged, kReadAbc1, kReadAbc2},
        SequenceCase{"changedThenSame", kStoredAbc, {"a", "a"}, RecordState::Unchanged, kReadA1, kReadA2},
        SequenceCase{"storedThenGone", kStoredAbc, {"gone"}, RecordState::NotFound, kStoredAbc, kStoredAbc},
        SequenceCase{"readThenGone", std::nullopt, {"abc", "gone"}, RecordState::NotFound, kReadAbc1, kReadAbc1},
        SequenceCase{"goneTwice", kStoredAbc, {"gone", "gone"}, RecordState::NotFound, kStoredAbc, kStoredAbc},
        SequenceCase{"goneThenBackChanged", kStoredAbc, {"gone", "a"}, RecordState::Changed, kStoredAbc, kReadA2},
        SequenceCase{"goneWithoutValues", std::nullopt, {"gone"}, RecordState::NotFound, std::nullopt, std::nullopt},
        SequenceCase{"unreadKeepsWhatWasStored", kStoredAbc, {"unread"}, RecordState::NotRead, kStoredAbc, kStoredAbc},
        SequenceCase{"readThenUnread", kStoredAbc, {"a", "unread"}, RecordState::NotRead, kReadA1, kReadA1},
        SequenceCase{
            "backAfterChangeAndGone", kStoredAbc, {"a", "gone", "abc"}, RecordState::Changed, kReadA1, kReadAbc3}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

}  // namespace
