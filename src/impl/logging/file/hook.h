#pragma once

#include "impl/logging/file/rotating_writer.h"
#include "impl/structlog/structlog.h"

#include <memory>
#include <string>
#include <vector>

namespace impl::logging::file {

using structlog::Entry;
using structlog::Level;

struct RotateFileConfig
{
    std::string Filename; // path of the log file
    int MaxSize = 0; // megabytes at which the file is rotated
    int MaxBackups = 0; // rotated files kept
    int MaxAge = 0; // days a rotated file is kept
    std::shared_ptr<structlog::Formatter> Formatter; // turns an entry into one line
};

// Writes every entry of its levels as one formatted line to a rotating file.
class RotateFileHook : public structlog::Hook
{
public:
    RotateFileHook(RotateFileConfig config, std::shared_ptr<RotatingWriter> writer);

    // The levels added with SetLevel; all seven while none was added.
    std::vector<Level> Levels() const override;

    // Adds every level at or above the given one, most severe first.
    void SetLevel(Level level);

    // Formats the entry and writes it in one write. Only a formatting failure
    // is returned (and then nothing is written); a failed write loses the line.
    ErrorValue Fire(const Entry &entry) override;

    RotateFileConfig Config;

private:
    std::vector<Level> logLevels;
    std::shared_ptr<RotatingWriter> logWriter;
};

// A hook over a rotating writer set up from the config: size limit, backups
// and age as given, UTC times in rotated names, no compression.
std::shared_ptr<RotateFileHook> NewRotateFileHook(RotateFileConfig config);

} // namespace impl::logging::file
