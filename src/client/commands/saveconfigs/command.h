/*
 * Declares the command that carries the folder configuration to the engine, and takes the shared
 * error-as-code record for its reply.
 */
#pragma once

#include "client/commands/records.h"

#include <string>
#include <tuple>
#include <vector>

namespace client::commands::saveconfigs {

inline constexpr char name[] = "SAVE_CONFIGS_CMD";

struct Command final : public CommandRecord<Command>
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
};

// The argument types follow jsonFields after Name: the list goes to UploadFolders, the string to
// DownloadFolder.
inline constexpr auto NewCommand
        = &MakeCommand<Command, name, std::vector<std::string>, std::string>;

using Response = CodeResponse;
// A refusal shows up in Code, not as a failure: Error "X" gives Code "X" and an empty ErrorValue.
// Without Error, Code becomes "NO_ERROR", whatever the reply had there.
inline constexpr auto NewResponse = &DecodeReply<ReplyGroup::errorAsCode, Response>;

} // namespace client::commands::saveconfigs
