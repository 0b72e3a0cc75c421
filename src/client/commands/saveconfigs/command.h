#pragma once

#include "client/commands/commands.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace client::commands::saveconfigs {

inline constexpr const char *name = "SAVE_CONFIGS_CMD";

struct Command final : public CommandInterface
{
    CommandName Name;
    std::vector<std::string> UploadFolders; // an empty list travels as null
    std::string DownloadFolder;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Name", &Command::Name),
                          impl::jsonrecord::field("UploadFolders", &Command::UploadFolders),
                          impl::jsonrecord::field("DownloadFolder", &Command::DownloadFolder)};
    }

    std::pair<std::string, ErrorValue> Encode() const override;
};

Command NewCommand(std::vector<std::string> uploadFolders, std::string downloadFolder);

struct Response
{
    std::optional<std::string> Error;
    std::string Code;
    bool Success = false;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Error", &Response::Error),
                          impl::jsonrecord::field("Code", &Response::Code),
                          impl::jsonrecord::field("Success", &Response::Success)};
    }

    friend bool operator==(const Response &, const Response &) = default;
};

inline constexpr ReplyGroup replyGroup = ReplyGroup::errorAsCode;

std::pair<Response, ErrorValue> NewResponse(std::string_view reply);

} // namespace client::commands::saveconfigs
