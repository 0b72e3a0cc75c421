/*
 * Builds the configuration command, moving both arguments into the record so that the folder list
 * is not copied again; encoding and reply decoding go to shared helpers.
 */
#include "command.h"

namespace client::commands::saveconfigs {

Command NewCommand(std::vector<std::string> uploadFolders, std::string downloadFolder)
{
    Command command;
    command.Name = name;
    command.UploadFolders = std::move(uploadFolders);
    command.DownloadFolder = std::move(downloadFolder);
    return command;
}

std::pair<std::string, ErrorValue> Command::Encode() const
{
    return EncodeCommand(*this);
}

std::pair<Response, ErrorValue> NewResponse(std::string_view reply)
{
    return DecodeReply<replyGroup, Response>(reply);
}

} // namespace client::commands::saveconfigs
