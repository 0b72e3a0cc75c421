#pragma once

// Whole-file helpers over the file system. Paths are UTF-8 text.

#include "cairnworks/errors/error_value.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace impl::file {

using cairnworks::errors::ErrorValue;

// True when path names an existing entry that is not a directory; false when
// nothing is there, when it is a directory, and when it cannot be examined.
bool Exists(const std::string &path);

// Writes text as the whole content of the file at path, creating it with the
// permission bits 0644 when missing and truncating it when present.
ErrorValue NewFile(std::string_view text, const std::string &path);

// The whole content of the file at path.
std::pair<std::string, ErrorValue> ReadFile(const std::string &path);

// Runs between writing the temporary file and renaming it over the target;
// an error it returns aborts the replacement. Lets tests fail a replacement
// half-way.
using BeforeRename = std::function<ErrorValue(const std::string &temporaryPath)>;

// Replaces the file at path by one holding text, so that a failure at any
// point leaves either the old file or the new one, never a truncated one:
// writes a temporary file beside it (bits 0644, flushed to disk), then renames
// it over path. On failure the temporary file is removed.
ErrorValue ReplaceFile(std::string_view text, const std::string &path,
                       const BeforeRename &beforeRename = {});

} // namespace impl::file
