/*
 * Defines the login command and its reply as JSON records, and instantiates the shared templates
 * to construct the one and decode the other.
 */
#pragma once

#include "client/commands/commands.h"

#include <string>
#include <tuple>

namespace client::commands::authenticate {

inline constexpr char name[] = "AUTHENTICATE_CMD";

struct Command final : public CommandRecord<Command>
{
    CommandName Name;
    std::string Email;
    std::string Password;

    // MakeCommand fills the fields after Name by their position here: the first argument goes to
    // Email, the second to Password. Both are strings, so swapping the two entries would still
    // compile and send each value under the wrong key.
    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Name", &Command::Name),
                          impl::jsonrecord::field("Email", &Command::Email),
                          impl::jsonrecord::field("Password", &Command::Password)};
    }
};

inline constexpr auto NewCommand = &MakeCommand<Command, name, std::string, std::string>;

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

// A reply with an empty Error and Success false yields no failure, so callers must look at Success
// themselves.
inline constexpr auto NewResponse = &DecodeReply<ReplyGroup::textError, Response>;

} // namespace client::commands::authenticate
