/*
 * Checks that FormatItemTime shows a CTime as local month/day and time in the zone each row names.
 * Month and day are padded to two places with a blank, and the year is left out. Any time that
 * cannot be shown gives the one fallback text " 0/ 0 -1:-1:-1". The rows that get it are a
 * negative time, one past the last convertible second, and either end of the 64-bit range.
 */
#include "store/FormatItemTime.h"

#include "tests/support/NamedRows.h"
#include "tests/support/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

struct TimeCase {
    const char* name;
    const char* zone;
    std::int64_t seconds;
    const char* expected;
};

class FormatItemTimeTest : public testing::TestWithParam<TimeCase> {
protected:
    // The row's zone is set before the call under test and dropped in TearDown by destroying the
    // held TimeZone.
    void SetUp() override { m_zone.emplace(GetParam().zone); }
    void TearDown() override { m_zone.reset(); }

private:
    std::optional<TimeZone> m_zone;
};

TEST_P(FormatItemTimeTest, shouldShowLocalTime)
{
    EXPECT_EQ(FormatItemTime(CTime(GetParam().seconds)), QString::fromLatin1(GetParam().expected));
}

constexpr std::int64_t kMarch7At090501Utc = 1615107901;      // 2021-03-07 09:05:01 UTC
constexpr std::int64_t kDecember25At235959Utc = 1640476799;  // 2021-12-25 23:59:59 UTC
// Subtracting this before formatting in JST-9 gives the UTC row's text: 09:05:01 UTC minus 9 h is
// 00:05:01 UTC, which reads 09:05:01 at +9.
constexpr std::int64_t kNineHours = 9 * 3600;
constexpr std::int64_t kLastConvertible = 32535244799;  // 3001-01-01 07:59:59 UTC

// The limit is on the instant, not on the local result. kLastConvertible + 1 fails under JST-9
// too, and so does -1, which at +9 would still fall on 1 January.
INSTANTIATE_TEST_SUITE_P(
    Rows, FormatItemTimeTest,
    testing::Values(TimeCase{"marchMorning", "UTC", kMarch7At090501Utc, " 3/ 7 09:05:01"},
                    TimeCase{"christmasNight", "UTC", kDecember25At235959Utc, "12/25 23:59:59"},
                    TimeCase{"negative", "UTC", -1, " 0/ 0 -1:-1:-1"},
                    TimeCase{"epochJst", "JST-9", 0, " 1/ 1 09:00:00"},
                    TimeCase{"marchMorningJst", "JST-9", kMarch7At090501Utc - kNineHours, " 3/ 7 09:05:01"},
                    TimeCase{"christmasNightJst", "JST-9", kDecember25At235959Utc - kNineHours, "12/25 23:59:59"},
                    TimeCase{"negativeJst", "JST-9", -1, " 0/ 0 -1:-1:-1"},
                    TimeCase{"epochUtc", "UTC", 0, " 1/ 1 00:00:00"}, TimeCase{"epochEst", "EST5", 0, "12/31 19:00:00"},
                    TimeCase{"lastConvertibleUtc", "UTC", kLastConvertible, " 1/ 1 07:59:59"},
                    TimeCase{"lastConvertibleJst", "JST-9", kLastConvertible, " 1/ 1 16:59:59"},
                    TimeCase{"firstBeyondRange", "UTC", kLastConvertible + 1, " 0/ 0 -1:-1:-1"},
                    TimeCase{"firstBeyondRangeJst", "JST-9", kLastConvertible + 1, " 0/ 0 -1:-1:-1"},
                    TimeCase{"smallest", "UTC", std::numeric_limits<std::int64_t>::min(), " 0/ 0 -1:-1:-1"},
                    TimeCase{"largest", "UTC", std::numeric_limits<std::int64_t>::max(), " 0/ 0 -1:-1:-1"}),
    RowName());

}  // namespace
