/*
 * Checks RecordStateToolTip and RecordStateName. Each row builds a ChecksumItem from a stored
 * record, then records either a computed read or a not-found result. The tooltip's expected lines
 * are the state's name, the three stored lines when a record exists, and the current write time
 * and size when the file was read. All times show in the JST-9 zone the test sets.
 */
#include "messages/RecordStateText.h"

#include "engine/FileChecksum.h"
#include "tests/support/TimeZone.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// The bytes spell the same hex digits as kMd5OfAbc, so a read giving kMd5OfAbc matches the stored
// record and one giving kMd5OfA does not.
constexpr SeenChecksum::Digest kDigestOfAbc = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                               0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
const QString kMd5OfAbc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
const QString kMd5OfA = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");

// Builds a computed read with the given text, size, and write time in seconds plus nanoseconds.
// Its calculation time is fixed, and no expected line shows it.
FileChecksum Read(const QString& text, std::uint64_t size, std::int64_t modified, std::int64_t nanoseconds)
{
    FileChecksum read;
    read.m_outcome = FileChecksum::Outcome::Computed;
    read.m_text = text;
    read.m_status.m_size = size;
    read.m_status.m_mtime = CTime(modified);
    read.m_status.m_mtimeNanoseconds = nanoseconds;
    read.m_calculatedTime = CTime(1700000000);
    return read;
}

// Stored: "abc", 1,234,567 bytes, written 2020-09-13 12:26:40.000000005 UTC, read 2017-07-14 02:40:00 UTC.
const SeenChecksum kStored{kDigestOfAbc, 1234567, CTime(1600000000), CTime(1500000000), 5};

struct ToolTipCase {
    const char* name;
    std::optional<SeenChecksum> stored;
    std::optional<FileChecksum> read;  // none: the file was not found
    QStringList lines;
};

class RecordStateToolTipTest : public testing::TestWithParam<ToolTipCase> {};

TEST_P(RecordStateToolTipTest, shouldNameTheStateAndWhatItWasJudgedAgainst)
{
    // JST-9 puts times nine hours ahead of UTC, so 1600000000 (12:26:40 UTC) shows as 21:26:40 and
    // 1500000000 as 11:40:00.
    const TimeZone zone("JST-9");
    const ToolTipCase& c = GetParam();
    ChecksumItem item(QStringLiteral("/data/a.bin"), c.stored);
    if (c.read)
        item.SetComputed(*c.read);
    else
        item.SetNotFound();

    EXPECT_EQ(RecordStateToolTip(item).split(u'\n'), c.lines);
}

// Sizes carry thousands separators, so 1234567 shows as 1,234,567. The stored 5 nanoseconds stay
// out of these lines whenever the whole times match or their seconds differ.
const QString kStoredLines[] = {QStringLiteral("前回のチェックサム: 900150983cd24fb0d6963f7d28e17f72"),
                                QStringLiteral("前回の計算日時: 2017/07/14 11:40:00"),
                                QStringLiteral("前回の更新日時: 2020/09/13 21:26:40 (1,234,567 バイト)")};

// The state follows the read. Nothing stored gives New, and the same digest, size and time gives
// Unchanged. Another digest with the same size and time, nanoseconds included, gives
// ChangedWithoutWrite. A time differing only at 6 nanoseconds against 5 gives Changed, with nine
// fraction digits on both lines. 1700000000, 22:13:20 UTC, shows as 07:13:20 on the next day.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecordStateToolTipTest,
    testing::Values(
        ToolTipCase{
            "new",
            std::nullopt,
            Read(kMd5OfAbc, 3, 1600000000, 0),
            {RecordStateName(RecordState::New), QStringLiteral("現在の更新日時: 2020/09/13 21:26:40 (3 バイト)")}},
        ToolTipCase{"unchanged",
                    kStored,
                    Read(kMd5OfAbc, 1234567, 1600000000, 5),
                    {RecordStateName(RecordState::Unchanged), kStoredLines[0], kStoredLines[1], kStoredLines[2],
                     QStringLiteral("現在の更新日時: 2020/09/13 21:26:40 (1,234,567 バイト)")}},
        ToolTipCase{"changedWithoutWrite",
                    kStored,
                    Read(kMd5OfA, 1234567, 1600000000, 5),
                    {RecordStateName(RecordState::ChangedWithoutWrite), kStoredLines[0], kStoredLines[1],
                     kStoredLines[2], QStringLiteral("現在の更新日時: 2020/09/13 21:26:40 (1,234,567 バイト)")}},
        // The seconds alone would read the same: the part below them shows what told the times apart.
        ToolTipCase{"changedBelowTheSecond",
                    kStored,
                    Read(kMd5OfA, 1234567, 1600000000, 6),
                    {RecordStateName(RecordState::Changed), kStoredLines[0], kStoredLines[1],
                     QStringLiteral("前回の更新日時: 2020/09/13 21:26:40.000000005 (1,234,567 バイト)"),
                     QStringLiteral("現在の更新日時: 2020/09/13 21:26:40.000000006 (1,234,567 バイト)")}},
        ToolTipCase{"changed",
                    kStored,
                    Read(kMd5OfA, 1, 1700000000, 0),
                    {RecordStateName(RecordState::Changed), kStoredLines[0], kStoredLines[1], kStoredLines[2],
                     QStringLiteral("現在の更新日時: 2023/11/15 07:13:20 (1 バイト)")}},
        ToolTipCase{"notFound",
                    kStored,
                    std::nullopt,
                    {RecordStateName(RecordState::NotFound), kStoredLines[0], kStoredLines[1], kStoredLines[2]}},
        ToolTipCase{"notFoundWithNothingStored", std::nullopt, std::nullopt, {RecordStateName(RecordState::NotFound)}}),
    [](const testing::TestParamInfo<ToolTipCase>& info) { return std::string(info.param.name); });

// Goes through all six states and checks that each name is non-empty and differs from every name
// before it, so no two states read alike.
TEST(RecordStateName, shouldGiveEveryStateWordsOfItsOwn)
{
    const RecordState states[] = {RecordState::NotRead,
                                  RecordState::New,
                                  RecordState::Unchanged,
                                  RecordState::Changed,
                                  RecordState::ChangedWithoutWrite,
                                  RecordState::NotFound};
    QStringList names;
    for (const RecordState state : states) {
        EXPECT_FALSE(RecordStateName(state).isEmpty());
        EXPECT_FALSE(names.contains(RecordStateName(state)));
        names << RecordStateName(state);
    }
}

}  // namespace
