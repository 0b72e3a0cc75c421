/*
 * Builds the login command by moving the caller's email and password into the record, and hands
 * encoding and reply decoding to shared helpers.
 */
#include "command.h"

namespace client::commands::authenticate {

Command NewCommand(std::string email, std::string password)
{
    Command command;
    command.Name = name;
    command.Email = std::move(email);
    command.Password = std::move(password);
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

} // namespace client::commands::authenticate
