/*
 * Turns a chain of coded errors into one text, finds the code that applies to it, and completes
 * what the E templates build. Both walks start at the outermost error and follow Err inwards.
 */
#include "errors.h"

#include <stdexcept>

namespace cairnworks::errors {

namespace {

constexpr std::string_view zeroArgumentsMessage = "errors.E called with 0 args";

} // namespace

// Operations "save" and "write" around the cause "disk full", with a=1 outside and b=2 inside,
// give "save: write: disk full [a=1,b=2]".
std::string Error::String() const
{
    std::string mainText;
    std::string keyValueText;
    const Error *level = this;
    for (;;) {
        if (!level->Op.empty())
            mainText += level->Op.String() + ": ";
        for (const KeyValue &kv : level->KVs) {
            if (!keyValueText.empty())
                keyValueText += ",";
            keyValueText += kv.String();
        }
        // Only a directly nested Error continues the walk; another kind ends it and supplies its
        // own text.
        if (const Error *inner = level->Err.as<Error>()) {
            level = inner;
            continue;
        }
        if (!level->Err)
            throw std::logic_error("root error is nil");
        mainText += level->Err.text();
        if (!keyValueText.empty())
            mainText += " [" + keyValueText + "]";
        return mainText;
    }
}

namespace detail {

// Without a cause there is no error: a Code or Op alone yields none, which callers read as
// success.
ErrorValue finish(Error &&e)
{
    if (!e.Err)
        return {};
    return ErrorValue(std::move(e));
}

} // namespace detail

ErrorValue E(SourceLocation caller)
{
    Error e;
    std::string message(zeroArgumentsMessage);
    if (caller.file_name() && *caller.file_name() && caller.line() > 0)
        message += " - " + std::string(caller.file_name()) + ":" + std::to_string(caller.line());
    e.Err = Plain(std::move(message));
    return ErrorValue(std::move(e));
}

Code GetCode(const ErrorValue &err)
{
    ErrorValue current = err;
    while (current) {
        if (const Error *coded = current.as<Error>()) {
            if (!coded->Code.empty())
                return coded->Code;
            current = coded->Err;
            continue;
        }
        // Unlike String, this looks through other kinds of error, so a code beneath them is still
        // found.
        current = current.unwrap();
    }
    return {};
}

} // namespace cairnworks::errors
