#pragma once

#include "client/commands/commands.h"

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace client::commands::clientinfo {

inline constexpr const char *name = "GET_CLIENT_INFO_CMD";

struct Command final : public CommandInterface
{
    CommandName Name;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Name", &Command::Name)};
    }

    std::pair<std::string, ErrorValue> Encode() const override;
};

Command NewCommand();

// The account and this machine's configuration as the engine reports them.
struct Response
{
    std::string Error;
    std::string ClientWebDetailLink;
    std::string ClientHostname;
    std::vector<std::string> UploadFolders;
    std::string DownloadFolder;
    std::string UserEmail;
    bool IsAuthenticated = false;
    std::string LogsPath;
    bool IsMainTourViewed = false;
    bool IsConfigTourViewed = false;

    static constexpr auto jsonFields()
    {
        return std::tuple{
                impl::jsonrecord::field("Error", &Response::Error),
                impl::jsonrecord::field("ClientWebDetailLink", &Response::ClientWebDetailLink),
                impl::jsonrecord::field("ClientHostname", &Response::ClientHostname),
                impl::jsonrecord::field("UploadFolders", &Response::UploadFolders),
                impl::jsonrecord::field("DownloadFolder", &Response::DownloadFolder),
                impl::jsonrecord::field("UserEmail", &Response::UserEmail),
                impl::jsonrecord::field("IsAuthenticated", &Response::IsAuthenticated),
                impl::jsonrecord::field("LogsPath", &Response::LogsPath),
                impl::jsonrecord::field("IsMainTourViewed", &Response::IsMainTourViewed),
                impl::jsonrecord::field("IsConfigTourViewed", &Response::IsConfigTourViewed)};
    }

    friend bool operator==(const Response &, const Response &) = default;
};

inline constexpr ReplyGroup replyGroup = ReplyGroup::textError;

std::pair<Response, ErrorValue> NewResponse(std::string_view reply);

} // namespace client::commands::clientinfo
