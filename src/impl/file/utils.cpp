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

void removeQuietly(const std::string &path)
{
    std::error_code ignored;
    std::filesystem::remove(fsPath(path), ignored);
}

// The file a symbolic link at path finally names, so that the link stays;
// path itself for anything else, a dangling link included.
std::string linkTarget(const std::string &path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(fsPath(path), error)))
        return path;
    const std::filesystem::path resolved = std::filesystem::canonical(fsPath(path), error);
    if (error)
        return path;
    const std::u8string text = resolved.u8string();
    return std::string(text.begin(), text.end());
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

std::pair<std::string, ErrorValue> ReadFile(const std::string &path, std::uintmax_t maxBytes)
{
    return platform::readWhole(path, maxBytes);
}

ErrorValue ReplaceFile(std::string_view text, const std::string &path,
                       const BeforeRename &beforeRename)
{
    const std::string target = linkTarget(path);
    const platform::RewriteTarget existing = platform::probeRewrite(target);
    if (existing.error)
        return existing.error;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string temporary = temporaryPathBeside(target);
        platform::WriteOutcome outcome
                = platform::writeWhole(temporary, text, platform::Creation::CreateNewDurable);
        if (outcome.pathTaken)
            continue;
        // A directory closed to new files may still hold a file open to writes.
        if (outcome.notOpened)
            return NewFile(text, target);
        if (!outcome.error)
            outcome.error = platform::adoptAttributes(temporary, existing);
        if (!outcome.error && beforeRename)
            outcome.error = beforeRename(temporary);
        if (!outcome.error && platform::replace(temporary, target, existing)) {
            // Refused (on Windows, another process may hold the file open
            // without sharing its deletion): write it where it stands.
            removeQuietly(temporary);
            return NewFile(text, target);
        }
        if (outcome.error)
            removeQuietly(temporary);
        return outcome.error;
    }
    return Plain("replace " + path + ": no free name for a temporary file");
}

} // namespace impl::file
