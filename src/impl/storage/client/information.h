#pragma once

#include "impl/jsonrecord/jsonrecord.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace impl::storage::client {

// The running front end, as the client store records it for the other party.
struct GUIInformation
{
    std::string Filename; // base name of the executable, without directory
    std::int64_t PID = 0;

    friend bool operator==(const GUIInformation &, const GUIInformation &) = default;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonrecord::field("Filename", &GUIInformation::Filename),
                          jsonrecord::field("PID", &GUIInformation::PID)};
    }
};

// The record of the client store; another party writes the version and the
// MAC address, the front end adds itself under GUI.
struct Information
{
    std::string CurrentVersion;
    std::string MacAddress;
    GUIInformation GUI;

    friend bool operator==(const Information &, const Information &) = default;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonrecord::field("CurrentVersion", &Information::CurrentVersion),
                          jsonrecord::field("MacAddress", &Information::MacAddress),
                          jsonrecord::field("GUI", &Information::GUI)};
    }
};

} // namespace impl::storage::client
