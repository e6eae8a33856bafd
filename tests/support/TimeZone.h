#pragma once

#include <optional>
#include <string>

// Sets the time zone (TZ) for the lifetime of the object and restores the previous one, or its
// absence, afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* zone);
    ~TimeZone();
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};
