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

} // namespace impl::file
