/*
 * Fetches the engine's account and configuration data with a command that holds only its name.
 * DecodeReply fills a fresh Response through jsonFields and then looks at Error alone to decide
 * the outcome. The record comes back beside that outcome even on failure, so check the ErrorValue
 * before relying on the fields.
 */
#pragma once

#include "client/commands/records.h"

#include <string>
#include <tuple>
#include <vector>

namespace client::commands::clientinfo {

inline constexpr char name[] = "GET_CLIENT_INFO_CMD";

using Command = NameOnlyCommand;
inline constexpr auto NewCommand = &MakeCommand<Command, name>;

// The account and this machine's configuration as the engine reports them.
struct Response
{
    std::string Error;
    std::string ClientWebDetailLink;
    std::string ClientHostname;
    std::vector<std::string> UploadFolders;
    std::string DownloadFolder;
    std::string UserEmail;
    // Stays false unless the decoder sets it. False is not a failure: with an empty Error the
    // outcome is the same either way.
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

    // Compares every member, so a new one takes part at once; to travel as JSON it also needs an
    // entry in jsonFields.
    friend bool operator==(const Response &, const Response &) = default;
};

inline constexpr auto NewResponse = &DecodeReply<ReplyGroup::textError, Response>;

} // namespace client::commands::clientinfo
