/*
 * Builds the command for one download path, moving the text in without checking it, and hands
 * encoding and reply decoding to shared helpers.
 */
#include "command.h"

namespace client::commands::validatedownload {

Command NewCommand(std::string path)
{
    Command command;
    command.Name = name;
    command.Path = std::move(path);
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

} // namespace client::commands::validatedownload
