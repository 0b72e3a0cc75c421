#include "impl/file/utils.h"

#include "impl/file/platform.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace impl::file {

namespace {

using cairnworks::errors::Plain;

// Names are random, so a clash means another writer is at work; a few
// attempts are plenty.
constexpr int kTemporaryNameAttempts = 8;
constexpr const char *kTemporarySuffix = ".tmp";

std::filesystem::path fsPath(const std::string &path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// In the target's own directory, so that the rename never crosses file systems.
std::string temporaryPathBeside(const std::string &path)
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(generator()));
    return path + "." + tag + kTemporarySuffix;
}

} // namespace

bool Exists(const std::string &path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(fsPath(path), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

ErrorValue NewFile(std::string_view text, const std::string &path)
{
    return platform::writeWhole(path, text, platform::Creation::CreateOrTruncate).error;
}

std::pair<std::string, ErrorValue> ReadFile(const std::string &path)
{
    return platform::readWhole(path);
}

ErrorValue ReplaceFile(std::string_view text, const std::string &path,
                       const BeforeRename &beforeRename)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string temporary = temporaryPathBeside(path);
        platform::WriteOutcome outcome
                = platform::writeWhole(temporary, text, platform::Creation::CreateNewDurable);
        if (outcome.pathTaken)
            continue;
        if (!outcome.error && beforeRename)
            outcome.error = beforeRename(temporary);
        if (!outcome.error)
            outcome.error = platform::replace(temporary, path);
        if (outcome.error) {
            std::error_code ignored;
            std::filesystem::remove(fsPath(temporary), ignored);
        }
        return outcome.error;
    }
    return Plain("replace " + path + ": no free name for a temporary file");
}

} // namespace impl::file
