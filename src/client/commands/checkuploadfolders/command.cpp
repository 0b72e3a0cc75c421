/*
 * Makes the command from its name alone, with no other value to set, and leaves encoding and reply
 * decoding to shared helpers.
 */
#include "command.h"

namespace client::commands::checkuploadfolders {

Command NewCommand()
{
    Command command;
    command.Name = name;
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

} // namespace client::commands::checkuploadfolders
