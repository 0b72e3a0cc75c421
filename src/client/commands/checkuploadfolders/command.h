#pragma once

#include "client/commands/commands.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace client::commands::checkuploadfolders {

inline constexpr const char *name = "CHECK_UPLOAD_FOLDERS_CMD";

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

// An upload folder with the engine's code for its problem; Code is empty for a
// healthy folder.
struct Folder
{
    std::string Code;
    std::string Path;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Code", &Folder::Code),
                          impl::jsonrecord::field("Path", &Folder::Path)};
    }

    friend bool operator==(const Folder &, const Folder &) = default;
};

struct Response
{
    std::optional<std::string> Error;
    std::vector<Folder> Folders;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Error", &Response::Error),
                          impl::jsonrecord::field("Folders", &Response::Folders)};
    }

    friend bool operator==(const Response &, const Response &) = default;
};

inline constexpr ReplyGroup replyGroup = ReplyGroup::optionalError;

std::pair<Response, ErrorValue> NewResponse(std::string_view reply);

} // namespace client::commands::checkuploadfolders
