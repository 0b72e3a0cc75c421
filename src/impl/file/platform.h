#pragma once

// The few file operations whose calls differ between POSIX and Windows; one
// source per platform. Not part of the package's interface.

#include "cairnworks/errors/error_value.h"

#include <cstdint>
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
    bool notOpened = false; // the file could not be opened or created; nothing was written
};

// Writes bytes as the whole content of the file at path; a file it creates
// gets the permission bits 0644.
WriteOutcome writeWhole(const std::string &path, std::string_view bytes, Creation creation);

// At most maxBytes of a regular file; anything else (a pipe, a device) is
// refused as soon as it is opened, without waiting for a writer or reading.
std::pair<std::string, ErrorValue> readWhole(const std::string &path, std::uintmax_t maxBytes);

// What a replacement of a file must respect and carry over.
struct RewriteTarget
{
    ErrorValue error; // the file exists but may not be written: leave it alone
    bool exists = false;
    // POSIX only: the permission bits and owner a replacement takes over.
    std::uint32_t mode = 0;
    std::int64_t owner = -1;
    std::int64_t group = -1;
};

// Opens an existing file for writing, without changing it, to learn whether
// it may be rewritten at all.
RewriteTarget probeRewrite(const std::string &path);

// Gives a freshly written replacement the target's permission bits and, where
// the process may, its owner.
ErrorValue adoptAttributes(const std::string &replacement, const RewriteTarget &target);

// Puts replacement in the place of target atomically; an existing target's
// attributes stay as adoptAttributes left them (Windows keeps the target's own).
ErrorValue replace(const std::string &replacement, const std::string &target,
                   const RewriteTarget &existing);

} // namespace impl::file::platform
