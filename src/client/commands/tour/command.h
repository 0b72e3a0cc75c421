#pragma once

#include "client/commands/commands.h"

#include <string>
#include <tuple>

namespace client::commands::tour {

inline constexpr char name[] = "UPDATE_TOUR_CMD";

// The tours whose viewed flag the engine keeps.
inline constexpr const char *tourMain = "TOUR_MAIN";
inline constexpr const char *tourConfig = "TOUR_CONFIG";

// The engine's reply to this command is read and never looked at.
struct Command final : public CommandRecord<Command>
{
    CommandName Name;
    std::string Type;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Name", &Command::Name),
                          impl::jsonrecord::field("Type", &Command::Type)};
    }
};

inline constexpr auto NewCommand = &MakeCommand<Command, name, std::string>;

} // namespace client::commands::tour
