/*
 * Connects the structured logger to the rotating file. The factory turns a config into writer
 * settings and gives the writer to a hook, which formats each entry fired at it and passes the
 * finished line on.
 */
#include "hook.h"

#include <iterator>

namespace impl::logging::file {

namespace {

constexpr std::chrono::hours hoursPerDay{24};

} // namespace

RotateFileHook::RotateFileHook(RotateFileConfig config, std::shared_ptr<RotatingWriter> writer)
    : Config(std::move(config))
    , logWriter(std::move(writer))
{ }

std::vector<Level> RotateFileHook::Levels() const
{
    if (logLevels.empty())
        return {std::begin(structlog::allLevels), std::end(structlog::allLevels)};
    return logLevels;
}

void RotateFileHook::SetLevel(Level level)
{
    for (Level candidate : structlog::allLevels) {
        // More severe levels have lower numbers, so this takes the given level and those above it
        // in severity.
        if (static_cast<int>(candidate) <= static_cast<int>(level))
            logLevels.push_back(candidate);
    }
}

ErrorValue RotateFileHook::Fire(const Entry &entry)
{
    if (!Config.Formatter)
        return cairnworks::errors::Plain("no formatter for the log file");
    auto [line, err] = Config.Formatter->Format(entry);
    if (err)
        return err;
    logWriter->Write(line);
    return {};
}

std::shared_ptr<RotateFileHook> NewRotateFileHook(RotateFileConfig config)
{
    RotatingWriterSettings settings;
    settings.filename = config.Filename;
    // Widened before multiplying: 50 megabytes become 52428800 bytes, and from 2048 megabytes on
    // the product would no longer fit a 32-bit int.
    settings.maxSizeBytes = std::int64_t(config.MaxSize) * bytesPerMegabyte;
    settings.maxBackups = config.MaxBackups;
    settings.maxAge = config.MaxAge * hoursPerDay;
    auto writer = std::make_shared<RotatingWriter>(std::move(settings));
    return std::make_shared<RotateFileHook>(std::move(config), std::move(writer));
}

} // namespace impl::logging::file
