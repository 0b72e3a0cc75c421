/*
 * Has the engine check a download folder, using the shared path command and error-as-code reply.
 */
#pragma once

#include "client/commands/records.h"

#include <string>

namespace client::commands::validatedownload {

inline constexpr char name[] = "VALIDATE_DOWNLOAD_FOLDER_CMD";

using Command = PathCommand;
inline constexpr auto NewCommand = &MakeCommand<Command, name, std::string>;

using Response = CodeResponse;
// An empty ErrorValue only means the reply decoded; the verdict is in Code.
inline constexpr auto NewResponse = &DecodeReply<ReplyGroup::errorAsCode, Response>;

} // namespace client::commands::validatedownload
