/*
 * Turns seconds into local calendar fields: each getter converts anew through ToLocal and returns
 * its fallback, 0 or -1, when the conversion is refused.
 */
#include "platform/CTime.h"

CTime CTime::GetCurrentTime()
{
    return CTime(static_cast<std::int64_t>(std::time(nullptr)));
}

std::optional<std::tm> CTime::ToLocal() const
{
    // Values outside 0..kMaxConvertible are refused before localtime_r is asked, so -1 gives month
    // 0 and hour -1.
    if (m_time < 0 || m_time > kMaxConvertible)
        return std::nullopt;
    const std::time_t t = static_cast<std::time_t>(m_time);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return std::nullopt;
    return local;
}

int CTime::GetMonth() const
{
    const auto t = ToLocal();
    // tm_mon counts from 0, so January gives 1.
    return t ? t->tm_mon + 1 : 0;
}

int CTime::GetDay() const
{
    const auto t = ToLocal();
    return t ? t->tm_mday : 0;
}

int CTime::GetHour() const
{
    const auto t = ToLocal();
    return t ? t->tm_hour : -1;
}

int CTime::GetMinute() const
{
    const auto t = ToLocal();
    return t ? t->tm_min : -1;
}

int CTime::GetSecond() const
{
    const auto t = ToLocal();
    return t ? t->tm_sec : -1;
}
