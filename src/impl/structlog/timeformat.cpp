/*
 * Builds an RFC 3339 stamp from the platform's local time and offset, or from UTC calendar
 * arithmetic when that conversion fails.
 */
#include "timeformat.h"

#include "localtime.h"

#include <cstdio>
#include <cstdlib>

namespace impl::structlog {

namespace {

constexpr long secondsPerMinute = 60;
constexpr long secondsPerHour = 3600;

std::string offsetText(long utcOffsetSeconds)
{
    if (utcOffsetSeconds == 0)
        return "Z";
    // The magnitude loses the sign, so that is read from the offset itself: -12600 gives 3 hours
    // and 1800 / 60 = 30 minutes, written -03:30.
    const long magnitude = std::labs(utcOffsetSeconds);
    char text[24];
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", utcOffsetSeconds < 0 ? '-' : '+',
                  magnitude / secondsPerHour, magnitude % secondsPerHour / secondsPerMinute);
    return text;
}

} // namespace

std::string formatLocalRFC3339(std::chrono::system_clock::time_point time)
{
    // Rounds down rather than towards zero, so half a second before the epoch falls in second -1,
    // not 0.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
    LocalTime local;
    if (auto converted = toLocalTime(t)) {
        local = *converted;
    } else {
        // Out of the platform's range: still a valid stamp, in UTC.
        const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(seconds)};
        const std::chrono::hh_mm_ss clock{seconds - std::chrono::floor<std::chrono::days>(seconds)};
        // tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2. The
        // offset keeps its default of 0, which prints as Z.
        local.fields.tm_year = int(day.year()) - 1900;
        local.fields.tm_mon = int(unsigned(day.month())) - 1;
        local.fields.tm_mday = int(unsigned(day.day()));
        local.fields.tm_hour = int(clock.hours().count());
        local.fields.tm_min = int(clock.minutes().count());
        local.fields.tm_sec = int(clock.seconds().count());
    }
    const std::tm &f = local.fields;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", f.tm_year + 1900,
                  f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
    return text + offsetText(local.utcOffsetSeconds);
}

} // namespace impl::structlog
