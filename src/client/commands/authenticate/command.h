#pragma once

#include "client/commands/commands.h"

#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace client::commands::authenticate {

inline constexpr const char *name = "AUTHENTICATE_CMD";

struct Command final : public CommandInterface
{
    CommandName Name;
    std::string Email;
    std::string Password;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Name", &Command::Name),
                          impl::jsonrecord::field("Email", &Command::Email),
                          impl::jsonrecord::field("Password", &Command::Password)};
    }

    std::pair<std::string, ErrorValue> Encode() const override;
};

Command NewCommand(std::string email, std::string password);

struct Response
{
    std::string Error;
    bool Success = false;
    std::string Message;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Error", &Response::Error),
                          impl::jsonrecord::field("Success", &Response::Success),
                          impl::jsonrecord::field("Message", &Response::Message)};
    }

    friend bool operator==(const Response &, const Response &) = default;
};

inline constexpr ReplyGroup replyGroup = ReplyGroup::textError;

std::pair<Response, ErrorValue> NewResponse(std::string_view reply);

} // namespace client::commands::authenticate
