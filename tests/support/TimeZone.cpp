/*
 * Saves TZ, sets the new zone and calls tzset so the C time functions pick it up; the destructor
 * undoes both.
 */
#include "tests/support/TimeZone.h"

#include <cstdlib>
#include <ctime>

TimeZone::TimeZone(const char* zone)
{
    // A missing TZ leaves m_previous empty, which the destructor turns into unsetenv.
    if (const char* previous = std::getenv("TZ"))
        m_previous = previous;
    ::setenv("TZ", zone, 1);
    ::tzset();
}

TimeZone::~TimeZone()
{
    if (m_previous)
        ::setenv("TZ", m_previous->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
