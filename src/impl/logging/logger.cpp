/*
 * Builds a JSON-formatting hook for the rotating log file from the logging constants and registers
 * it with the standard logger.
 */
#include "logger.h"

#include "impl/logging/file/hook.h"
#include "impl/structlog/json_formatter.h"

namespace impl::logging {

void SetupHooks()
{
    file::RotateFileConfig config{
            .Filename = logFilename,
            .MaxSize = logMaxSizeMegabytes,
            .MaxBackups = logMaxBackups,
            .MaxAge = logMaxAgeDays,
            .Formatter = std::make_shared<structlog::JSONFormatter>(),
    };
    auto hook = file::NewRotateFileHook(std::move(config));
    // Set before the move below gives the hook away.
    hook->SetLevel(logFileLevel);
    structlog::StandardLogger().AddHook(std::move(hook));
}

} // namespace impl::logging
