/*
 * Converts through localtime_r, which fills the caller's own struct, and takes the offset from
 * tm_gmtoff.
 */
#include "localtime.h"

namespace impl::structlog {

std::optional<LocalTime> toLocalTime(std::time_t t)
{
    LocalTime local;
    if (!localtime_r(&t, &local.fields))
        return std::nullopt;
    local.utcOffsetSeconds = local.fields.tm_gmtoff;
    return local;
}

} // namespace impl::structlog
