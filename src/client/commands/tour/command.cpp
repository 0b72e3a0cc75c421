/*
 * Builds the tour command from any text, without checking it against the known tours, and
 * delegates encoding.
 */
#include "command.h"

namespace client::commands::tour {

Command NewCommand(std::string tourType)
{
    Command command;
    command.Name = name;
    command.Type = std::move(tourType);
    return command;
}

std::pair<std::string, ErrorValue> Command::Encode() const
{
    return EncodeCommand(*this);
}

} // namespace client::commands::tour
