#pragma once

#include "client/commands/commands.h"

#include <string>
#include <tuple>
#include <utility>

namespace client::commands::tour {

inline constexpr const char *name = "UPDATE_TOUR_CMD";

// The tours whose viewed flag the engine keeps.
inline constexpr const char *tourMain = "TOUR_MAIN";
inline constexpr const char *tourConfig = "TOUR_CONFIG";

// The engine's reply to this command is read and never looked at.
struct Command final : public CommandInterface
{
    CommandName Name;
    std::string Type;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Name", &Command::Name),
                          impl::jsonrecord::field("Type", &Command::Type)};
    }

    std::pair<std::string, ErrorValue> Encode() const override;
};

Command NewCommand(std::string tourType);

} // namespace client::commands::tour
