#pragma once

#include "impl/structlog/structlog.h"

namespace impl::logging {

// The log file, relative to the working directory.
inline constexpr const char *logFilename = "logs/ui.log";
inline constexpr int logMaxSizeMegabytes = 50;
inline constexpr int logMaxBackups = 7;
inline constexpr int logMaxAgeDays = 1;
// The least severe level that reaches the log file.
inline constexpr structlog::Level logFileLevel = structlog::Level::Debug;

// Adds the rotating-file hook to the process-wide logger: from then on every
// entry of level debug or more severe also lands as one JSON line in
// "logs/ui.log". Called once, during start-up. Cannot fail: the file is
// opened at the first write.
void SetupHooks();

} // namespace impl::logging
