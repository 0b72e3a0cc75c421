/*
 * Forms the logout command from the shared path record, with Path left empty, and decodes the
 * engine's reply to it.
 */
#pragma once

#include "client/commands/records.h"

#include <optional>
#include <string>
#include <tuple>

namespace client::commands::logout {

inline constexpr char name[] = "LOGOUT_CMD";

using Command = PathCommand;
// The command with an empty Path.
inline constexpr auto NewCommand = &MakeCommand<Command, name>;

struct Response
{
    std::optional<std::string> Error;
    bool Success = false;
    // Comes from the reply's own "Code" key; in the optionalError group DecodeReply does not
    // overwrite it with the Error text.
    std::string Code;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Error", &Response::Error),
                          impl::jsonrecord::field("Success", &Response::Success),
                          impl::jsonrecord::field("Code", &Response::Code)};
    }

    friend bool operator==(const Response &, const Response &) = default;
};

inline constexpr auto NewResponse = &DecodeReply<ReplyGroup::optionalError, Response>;

} // namespace client::commands::logout
