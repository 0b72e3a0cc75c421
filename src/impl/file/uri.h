#pragma once

#include <string>
#include <vector>

namespace impl::file {

// The address prefixes stripped from folder paths, longest first, so that a
// longer prefix goes whole before a shorter one can cut it.
std::vector<std::string> GetAvailableSchemes();

} // namespace impl::file
