#pragma once

// The machine's local time zone, behind one function per platform
// (localtime_posix.cpp, localtime_windows.cpp).

#include <ctime>
#include <optional>

namespace impl::structlog {

struct LocalTime
{
    std::tm fields{}; // broken-down local time
    long utcOffsetSeconds = 0; // local time minus UTC
};

// The local time at t, or nothing when the platform cannot convert it.
std::optional<LocalTime> toLocalTime(std::time_t t);

} // namespace impl::structlog
