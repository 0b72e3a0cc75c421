#pragma once

// Whole-file helpers over the file system. Paths are UTF-8 text.

#include "cairnworks/errors/error_value.h"

#include <cstdint>
#include <functional>
#include <limits>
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

// The whole content of the regular file at path. Anything else (a pipe, a
// device, a link to one) fails at once, and so does a file of more than
// maxBytes, without reading more than that.
std::pair<std::string, ErrorValue> ReadFile(const std::string &path,
                                            std::uintmax_t maxBytes
                                            = std::numeric_limits<std::uintmax_t>::max());

// Runs between writing the temporary file and renaming it over the target;
// an error it returns aborts the replacement. Lets tests fail a replacement
// half-way.
using BeforeRename = std::function<ErrorValue(const std::string &temporaryPath)>;

// Replaces the file at path by one holding text, so that a failure at any
// point leaves either the old file or the new one, never a truncated one:
// writes a temporary file beside it (flushed to disk), then renames it over
// path. On failure the temporary file is removed. The replacement keeps the
// permission bits (and, where the process may set it, the owner) of the file
// it replaces; a new file gets 0644. A symbolic link stays and its target is
// rewritten. A file that may not be opened for writing is left alone. Where no
// temporary file can be made beside it, or the rename is refused, the file is
// rewritten in place as NewFile does.
ErrorValue ReplaceFile(std::string_view text, const std::string &path,
                       const BeforeRename &beforeRename = {});

} // namespace impl::file
