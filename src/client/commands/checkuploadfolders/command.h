/*
 * Asks the engine about the upload folders with a command that holds only its name, and decodes
 * the reply into a list of folder records.
 */
#pragma once

#include "client/commands/records.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace client::commands::checkuploadfolders {

inline constexpr char name[] = "CHECK_UPLOAD_FOLDERS_CMD";

using Command = NameOnlyCommand;
inline constexpr auto NewCommand = &MakeCommand<Command, name>;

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
    // A problem with a single folder does not fail the reply: when Error is absent the outcome is
    // empty, even if a Folder here has a Code.
    std::vector<Folder> Folders;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Error", &Response::Error),
                          impl::jsonrecord::field("Folders", &Response::Folders)};
    }

    friend bool operator==(const Response &, const Response &) = default;
};

// An Error of "" is a failure with an empty text, while a missing or null one is none; a plain
// string could not tell the two apart.
inline constexpr auto NewResponse = &DecodeReply<ReplyGroup::optionalError, Response>;

} // namespace client::commands::checkuploadfolders
