#pragma once

#include <chrono>
#include <string>

namespace impl::structlog {

// RFC 3339 date and time to the whole second in the machine's local time,
// with the numeric offset from UTC, or "Z" when the offset is zero:
// "2026-03-01T14:05:09-03:00".
std::string formatLocalRFC3339(std::chrono::system_clock::time_point time);

} // namespace impl::structlog
