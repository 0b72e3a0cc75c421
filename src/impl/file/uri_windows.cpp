#include "impl/file/uri_windows.h"

namespace impl::file {

namespace {

constexpr const char *kFileUrlScheme = "file:///";
constexpr const char *kFileScheme = "file:";

} // namespace

std::vector<std::string> GetAvailableSchemes()
{
    return {kFileUrlScheme, kFileScheme};
}

} // namespace impl::file
