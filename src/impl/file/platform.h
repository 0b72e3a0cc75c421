#pragma once

// The few file operations whose calls differ between POSIX and Windows; one
// source per platform. Not part of the package's interface.

#include "cairnworks/errors/error_value.h"

#include <string>
#include <string_view>
#include <utility>

namespace impl::file::platform {

using cairnworks::errors::ErrorValue;

enum class Creation {
    CreateOrTruncate, // an existing file keeps its permission bits
    CreateNewDurable, // fails with pathTaken when the path exists; flushed to disk
};

struct WriteOutcome
{
    ErrorValue error;
    bool pathTaken = false; // CreateNewDurable found the path in use; nothing was written
};

// Writes bytes as the whole content of the file at path; a file it creates
// gets the permission bits 0644.
WriteOutcome writeWhole(const std::string &path, std::string_view bytes, Creation creation);

std::pair<std::string, ErrorValue> readWhole(const std::string &path);

// Renames from to to, atomically replacing an existing file at to.
ErrorValue replace(const std::string &from, const std::string &to);

} // namespace impl::file::platform
