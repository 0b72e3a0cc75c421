/*
 * Declares the command that has the engine check an upload folder, with a command and a reply
 * record of its own.
 */
#pragma once

#include "client/commands/commands.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace client::commands::validateupload {

// A pointer to a literal cannot be a template argument, so this name does not fit MakeCommand as
// an array would.
inline constexpr const char *name = "VALIDATE_UPLOAD_FOLDER_CMD";

// Derives from CommandInterface directly and so must supply Encode itself; CommandRecord already
// defines it as final.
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

Command NewCommand(std::string path);

struct Response
{
    std::optional<std::string> Error;
    // In the errorAsCode group DecodeReply sets this after decoding, from Error or to "NO_ERROR",
    // so a "Code" key in the reply does not survive.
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

} // namespace client::commands::validateupload
