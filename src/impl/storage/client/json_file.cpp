#include "impl/storage/client/json_file.h"

#include "impl/file/utils.h"
#include "impl/jsonrecord/jsonrecord.h"

#include <filesystem>
#include <system_error>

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
    if (!file::Exists(m_path))
        return {{}, New("Client database [" + m_path + "] not found")};

    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(
            std::filesystem::path(std::u8string(m_path.begin(), m_path.end())), sizeError);
    if (!sizeError && size > kMaxDatabaseBytes)
        return {{},
                New("Client database [" + m_path + "] is larger than "
                    + std::to_string(kMaxDatabaseBytes) + " bytes")};

    auto [content, readError] = file::ReadFile(m_path);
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
