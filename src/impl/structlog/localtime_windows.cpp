#include "localtime.h"

namespace impl::structlog {

std::optional<LocalTime> toLocalTime(std::time_t t)
{
    LocalTime local;
    const __time64_t t64 = t;
    if (_localtime64_s(&local.fields, &t64) != 0)
        return std::nullopt;
    // Reading the broken-down local time as if it were UTC gives the instant
    // shifted by the offset that was in force at t (daylight saving included).
    std::tm copy = local.fields;
    const __time64_t shifted = _mkgmtime64(&copy);
    if (shifted == -1)
        return std::nullopt;
    local.utcOffsetSeconds = static_cast<long>(shifted - t64);
    return local;
}

} // namespace impl::structlog
