#pragma once

#include "client/commands/commands.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace client::commands::logout {

inline constexpr const char *name = "LOGOUT_CMD";

struct Command final : public CommandInterface
{
    CommandName Name;
    std::string Path;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Name", &Command::Name),
                          impl::jsonrecord::field("Path", &Command::Path)};
    }

    std::pair<std::string, ErrorValue> Encode() const override;
};

// The command with an empty Path.
Command NewCommand();

struct Response
{
    std::optional<std::string> Error;
    bool Success = false;
    std::string Code;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Error", &Response::Error),
                          impl::jsonrecord::field("Success", &Response::Success),
                          impl::jsonrecord::field("Code", &Response::Code)};
    }

    friend bool operator==(const Response &, const Response &) = default;
};

inline constexpr ReplyGroup replyGroup = ReplyGroup::optionalError;

std::pair<Response, ErrorValue> NewResponse(std::string_view reply);

} // namespace client::commands::logout
