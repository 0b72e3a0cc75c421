#pragma once

#include <string>
#include <vector>

namespace impl::file {

// The address prefixes stripped from folder paths, longest first, so that
// "file:///C:/Docs" loses "file:///" and not just "file:".
std::vector<std::string> GetAvailableSchemes();

} // namespace impl::file
