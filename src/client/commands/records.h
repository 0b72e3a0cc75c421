#pragma once

// Records that several engine commands share word for word; each package
// takes one of them as its Command or Response.

#include "client/commands/commands.h"

#include <optional>
#include <string>
#include <tuple>

namespace client::commands {

// A command that carries nothing but its name.
struct NameOnlyCommand final : public CommandRecord<NameOnlyCommand>
{
    CommandName Name;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Name", &NameOnlyCommand::Name)};
    }
};

// A command about one path.
struct PathCommand final : public CommandRecord<PathCommand>
{
    CommandName Name;
    std::string Path;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Name", &PathCommand::Name),
                          impl::jsonrecord::field("Path", &PathCommand::Path)};
    }
};

// The reply of the error-as-code group: the engine's "Error" becomes Code.
struct CodeResponse
{
    std::optional<std::string> Error;
    std::string Code;
    bool Success = false;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("Error", &CodeResponse::Error),
                          impl::jsonrecord::field("Code", &CodeResponse::Code),
                          impl::jsonrecord::field("Success", &CodeResponse::Success)};
    }

    friend bool operator==(const CodeResponse &, const CodeResponse &) = default;
};

} // namespace client::commands
