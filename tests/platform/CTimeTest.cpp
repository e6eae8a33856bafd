/*
 * Checks that CTime's calendar getters read its seconds count in the local zone each case names.
 * For a count that cannot be converted, such as a negative one, month and day come back as 0 and
 * hour, minute and second as -1. GetCurrentTime must also lie between two readings of the system
 * clock.
 */
#include "platform/CTime.h"

#include "tests/support/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

TEST(CTime, shouldGiveLocalCalendarFieldsOrTheirFallbacks)
{
    const struct {
        const char* zone;
        std::int64_t time;
        int month, day, hour, minute, second;
    } cases[] = {
        {"UTC0", 0, 1, 1, 0, 0, 0},
        {"JST-9", 0, 1, 1, 9, 0, 0},
        {"UTC0", 1678179901, 3, 7, 9, 5, 1},  // 2023-03-07 09:05:01 UTC
        {"JST-9", 1678179901, 3, 7, 18, 5, 1},
        {"EST5", 0, 12, 31, 19, 0, 0},                      // the day before, west of Greenwich
        {"UTC0", CTime::kMaxConvertible, 1, 1, 7, 59, 59},  // 3001-01-01, the last convertible second
        {"UTC0", CTime::kMaxConvertible + 1, 0, 0, -1, -1, -1},
        {"JST-9", 32535244800, 0, 0, -1, -1, -1},
        {"UTC0", -1, 0, 0, -1, -1, -1},
        {"JST-9", -86400 * 365, 0, 0, -1, -1, -1},
    };
    // The EST5 case at 0 shows that the fields follow the zone: five hours west of UTC gives
    // December 31 at 19:00.
    for (const auto& c : cases) {
        const TimeZone zone(c.zone);
        const CTime t(c.time);
        EXPECT_EQ(t.GetMonth(), c.month) << c.zone << ' ' << c.time;
        EXPECT_EQ(t.GetDay(), c.day) << c.zone << ' ' << c.time;
        EXPECT_EQ(t.GetHour(), c.hour) << c.zone << ' ' << c.time;
        EXPECT_EQ(t.GetMinute(), c.minute) << c.zone << ' ' << c.time;
        EXPECT_EQ(t.GetSecond(), c.second) << c.zone << ' ' << c.time;
    }
}

TEST(CTime, shouldTellTheCurrentTime)
{
    const std::int64_t before = std::time(nullptr);
    const CTime now = CTime::GetCurrentTime();
    const std::int64_t after = std::time(nullptr);
    EXPECT_GE(now.GetTime(), before);
    EXPECT_LE(now.GetTime(), after);
    // A default CTime holds 0 seconds.
    EXPECT_EQ(CTime().GetTime(), 0);
}

}  // namespace
