#include "impl/file/uri.h"

namespace impl::file {

namespace {

// "file:///C:/Docs" names the drive path "C:/Docs": the slash before the drive
// goes with the prefix.
constexpr const char *kFileUrlScheme = "file:///";
constexpr const char *kFileScheme = "file:";

} // namespace

std::vector<std::string> GetAvailableSchemes()
{
    return {kFileUrlScheme, kFileScheme};
}

// ":" cannot stand in a Windows folder name, so a prefix found anywhere is
// never part of a name.
SchemePlace GetSchemePlace()
{
    return SchemePlace::anywhere;
}

} // namespace impl::file
