#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

// A point in time: signed seconds since 1970-01-01 00:00:00 UTC. The calendar getters convert to
// local time and give fixed fallbacks where the conversion is not defined (negative values and
// values after 3001-01-01 07:59:59 UTC).
class CTime {
public:
    static constexpr std::int64_t kMaxConvertible = 32535244799;

    constexpr CTime() = default;
    constexpr explicit CTime(std::int64_t seconds) : m_time(seconds) {}

    [[nodiscard]] static CTime GetCurrentTime();

    [[nodiscard]] constexpr std::int64_t GetTime() const { return m_time; }

    [[nodiscard]] int GetMonth() const;   // 1-12, else 0
    [[nodiscard]] int GetDay() const;     // 1-31, else 0
    [[nodiscard]] int GetHour() const;    // 0-23, else -1
    [[nodiscard]] int GetMinute() const;  // 0-59, else -1
    [[nodiscard]] int GetSecond() const;  // 0-59, else -1

    friend constexpr bool operator==(CTime, CTime) = default;

private:
    [[nodiscard]] std::optional<std::tm> ToLocal() const;

    std::int64_t m_time = 0;
};
