#pragma once

// The client store: one small JSON file that another party creates with the
// installed version and the machine's MAC address, and that the front end
// reads at start and writes back with its own file name and process id.

#include "impl/storage/client/information.h"

#include "cairnworks/errors/error_value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace impl::storage::client {

using cairnworks::errors::ErrorValue;

// Relative to the working directory.
inline constexpr const char *kDatabaseFileName = "client.bin";

// The store holds a few short texts; anything larger is not a store and is
// refused once this much was read.
inline constexpr std::uintmax_t kMaxDatabaseBytes = 1024 * 1024;

class dbClient
{
public:
    // Stores text as the whole file at path. The default replaces the file
    // atomically; tests substitute one that fails half-way.
    using FileWriter = ErrorValue (*)(std::string_view text, const std::string &path);

    explicit dbClient(std::string path, FileWriter writeFile = replaceWhole);

    // The stored record. Fails with "Client database [path] not found" when
    // the path is missing or a directory; with the file system's error when it
    // is no regular file (a pipe, a device) or holds more than
    // kMaxDatabaseBytes; otherwise with the decoder's error, the record then
    // filled as far as it was decoded.
    std::pair<Information, ErrorValue> Read() const;

    // Stores the record as compact JSON, keys in declaration order, in place
    // of the whole file: a failure leaves the previous file as it was, except
    // where the file can only be rewritten in place (see file::ReplaceFile).
    ErrorValue Write(const Information &information) const;

private:
    static ErrorValue replaceWhole(std::string_view text, const std::string &path);

    std::string m_path;
    FileWriter m_writeFile;
};

dbClient NewJSONFileDatabase(std::string path);

} // namespace impl::storage::client
