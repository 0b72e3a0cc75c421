// Feeds arbitrary reply lines to every reply decoder of the engine commands.
// The first byte chooses the decoder, the rest is the line. Besides the
// sanitizers' findings, a decoded record must obey the rule of its group.

#include "client/commands/authenticate/command.h"
#include "client/commands/checkuploadfolders/command.h"
#include "client/commands/clientinfo/command.h"
#include "client/commands/clientstatus/command.h"
#include "client/commands/logout/command.h"
#include "client/commands/saveconfigs/command.h"
#include "client/commands/validatedownload/command.h"
#include "client/commands/validateupload/command.h"

#include "cairnworks/errors/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace commands = client::commands;

namespace {

// Aborts by itself instead of using assert, so the check also holds in builds with NDEBUG, and the
// fuzzer records the input as a crash.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Runs first in each group's rule, for successes and failures alike: a decoder must not attach a
// code to its error.
template<class Pair>
void noCode(const Pair &decoded)
{
    require(cairnworks::errors::GetCode(decoded.second).empty());
}

// For replies whose Error becomes a Code. After a success, Code must equal Error if it is present,
// even when empty, and noErrorCode if it is absent. After a failure the reply is not checked.
template<class Pair>
void errorAsCode(const Pair &decoded)
{
    noCode(decoded);
    const auto &[reply, err] = decoded;
    if (!err)
        require(reply.Code == reply.Error.value_or(std::string(commands::noErrorCode)));
}

// For replies where an empty Error text means none. The rule runs one way: a text demands an
// error, but an error may come without a text, as after a syntax error.
template<class Pair>
void textErrorRule(const Pair &decoded)
{
    noCode(decoded);
    const auto &[reply, err] = decoded;
    if (!reply.Error.empty())
        require(bool(err));
}

// Here presence decides, not content: an Error that is present but empty must still give an error.
template<class Pair>
void optionalErrorRule(const Pair &decoded)
{
    noCode(decoded);
    const auto &[reply, err] = decoded;
    if (reply.Error)
        require(bool(err));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Without a first byte there is no decoder to choose, and size - 1 would wrap.
    if (size == 0)
        return 0;
    const std::string_view line(reinterpret_cast<const char *>(data) + 1, size - 1);
    // The remainder gives every byte value a case: 13 % 8 is 5, so that input goes to saveconfigs.
    // Renumbering the cases changes which decoder a saved input reaches.
    switch (data[0] % 8) {
    case 0:
        textErrorRule(commands::authenticate::NewResponse(line));
        break;
    case 1:
        textErrorRule(commands::clientinfo::NewResponse(line));
        break;
    case 2:
        textErrorRule(commands::clientstatus::NewResponse(line));
        break;
    case 3:
        optionalErrorRule(commands::logout::NewResponse(line));
        break;
    case 4:
        optionalErrorRule(commands::checkuploadfolders::NewResponse(line));
        break;
    case 5:
        errorAsCode(commands::saveconfigs::NewResponse(line));
        break;
    case 6:
        errorAsCode(commands::validateupload::NewResponse(line));
        break;
    case 7:
        errorAsCode(commands::validatedownload::NewResponse(line));
        break;
    }
    return 0;
}
