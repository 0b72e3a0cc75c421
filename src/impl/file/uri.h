#pragma once

#include <string>
#include <vector>

namespace impl::file {

// The address prefixes stripped from folder paths, longest first, so that a
// longer prefix goes whole before a shorter one can cut it.
std::vector<std::string> GetAvailableSchemes();

// Where a folder path loses those prefixes: anywhere in it, or only at its
// start, where a folder chooser's address puts them.
enum class SchemePlace { anywhere, start };
SchemePlace GetSchemePlace();

} // namespace impl::file
