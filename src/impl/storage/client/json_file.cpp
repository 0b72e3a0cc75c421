/*
 * Loads and stores one record as a JSON file at a path fixed on construction. Reading checks
 * existence, loads the text up to a size cap and decodes it; writing encodes the record and hands
 * it to the writer function chosen at construction.
 */
#include "impl/storage/client/json_file.h"

#include "impl/file/utils.h"
#include "impl/jsonrecord/jsonrecord.h"

namespace impl::storage::client {

namespace {

using cairnworks::errors::New;

} // namespace

dbClient::dbClient(std::string path, FileWriter writeFile)
    : m_path(std::move(path))
    , m_writeFile(writeFile)
{ }

std::pair<Information, ErrorValue> dbClient::Read() const
{
    // Checked first so that a missing store gets this message rather than a reading error.
    if (!file::Exists(m_path))
        return {{}, New("Client database [" + m_path + "] not found")};

    auto [content, readError] = file::ReadFile(m_path, kMaxDatabaseBytes);
    if (readError)
        return {{}, readError};
    Information information;
    ErrorValue decodeError = jsonrecord::Decode(content, information);
    return {std::move(information), std::move(decodeError)};
}

ErrorValue dbClient::Write(const Information &information) const
{
    return m_writeFile(jsonrecord::Encode(information), m_path);
}

ErrorValue dbClient::replaceWhole(std::string_view text, const std::string &path)
{
    return file::ReplaceFile(text, path);
}

dbClient NewJSONFileDatabase(std::string path)
{
    return dbClient(std::move(path));
}

} // namespace impl::storage::client
