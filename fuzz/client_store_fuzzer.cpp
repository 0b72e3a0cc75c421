// Feeds arbitrary file contents to the client store's decoder. A record that
// decodes without failure must survive writing and reading back unchanged.

#include "impl/jsonrecord/jsonrecord.h"
#include "impl/storage/client/information.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    impl::storage::client::Information information;
    if (impl::jsonrecord::Decode(text, information))
        return 0;

    impl::storage::client::Information again;
    if (impl::jsonrecord::Decode(impl::jsonrecord::Encode(information), again)
        || again != information)
        std::abort();
    return 0;
}
