#include "impl/file/uri.h"

namespace impl::file {

namespace {

// "file:///tmp/x" names the absolute "/tmp/x": only "file://" goes, the root
// stays. Dropping "file:///", made for "file:///C:/x", would leave the
// relative "tmp/x".
constexpr const char *kFileUrlScheme = "file://";
constexpr const char *kFileScheme = "file:";

} // namespace

std::vector<std::string> GetAvailableSchemes()
{
    return {kFileUrlScheme, kFileScheme};
}

// A POSIX folder name may hold "file:" ("/srv/notas file:2024"): only the
// address's own prefix goes.
SchemePlace GetSchemePlace()
{
    return SchemePlace::start;
}

} // namespace impl::file
