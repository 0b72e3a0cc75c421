#pragma once

// What every engine command offers, and the one place where a reply's "Error"
// key is turned into the outcome a use case sees. Each command package only
// declares its records and names its reply group.

#include "cairnworks/errors/error_value.h"
#include "impl/jsonrecord/jsonrecord.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace client::commands {

using cairnworks::errors::ErrorValue;

// An engine command name, such as "GET_CLIENT_STATUS_CMD"; every command
// record carries it as its first field, Name.
class CommandName
{
public:
    CommandName() = default;
    CommandName(std::string value)
        : m_value(std::move(value))
    { }
    CommandName(const char *value)
        : m_value(value)
    { }

    const std::string &String() const { return m_value; }

    friend bool operator==(const CommandName &, const CommandName &) = default;
    friend auto operator<=>(const CommandName &, const CommandName &) = default;

private:
    std::string m_value;
};

class CommandInterface
{
public:
    virtual ~CommandInterface() = default;

    // The command as one compact JSON object, without a line end.
    virtual std::pair<std::string, ErrorValue> Encode() const = 0;
};

// The result code of the error-as-code group when the reply carries no "Error".
inline constexpr std::string_view noErrorCode = "NO_ERROR";

// How the reply's "Error" key becomes the outcome:
// - textError: only a non-empty "Error" text is a failure;
// - optionalError: any "Error" text, even an empty one, is a failure; absent
//   (missing or null) is none;
// - errorAsCode: "Error" is never a failure but the result code: its text when
//   present, "NO_ERROR" when absent.
enum class ReplyGroup { textError, optionalError, errorAsCode };

template<class R>
concept TextErrorReply
        = impl::jsonrecord::Record<R> && std::is_same_v<decltype(R::Error), std::string>;

template<class R>
concept OptionalErrorReply
        = impl::jsonrecord::Record<R> && std::is_same_v<decltype(R::Error),
                                                        std::optional<std::string>>;

template<class R>
concept ErrorAsCodeReply = OptionalErrorReply<R> && std::is_same_v<decltype(R::Code), std::string>;

// Decodes a reply line into R and applies the rule of its group. The record is
// returned as far as it was decoded also when the outcome is a failure; a
// failure made from "Error" is a plain error with that text (even when empty)
// and no code.
template<ReplyGroup group, impl::jsonrecord::Record R>
std::pair<R, ErrorValue> DecodeReply(std::string_view line)
{
    R reply{};
    if (ErrorValue err = impl::jsonrecord::Decode(line, reply))
        return {std::move(reply), std::move(err)};

    if constexpr (group == ReplyGroup::textError) {
        static_assert(TextErrorReply<R>, "a text-error reply has Error as a text");
        if (!reply.Error.empty()) {
            ErrorValue failure = cairnworks::errors::Plain(reply.Error);
            return {std::move(reply), std::move(failure)};
        }
    } else if constexpr (group == ReplyGroup::optionalError) {
        static_assert(OptionalErrorReply<R>,
                      "an optional-error reply has Error as an optional text");
        if (reply.Error) {
            ErrorValue failure = cairnworks::errors::Plain(*reply.Error);
            return {std::move(reply), std::move(failure)};
        }
    } else {
        static_assert(ErrorAsCodeReply<R>,
                      "an error-as-code reply has an optional Error and a Code");
        reply.Code = reply.Error.value_or(std::string(noErrorCode));
    }
    // Spelled out: a bare {} would make the pair copy the reply's texts.
    return {std::move(reply), ErrorValue()};
}

// Encodes a command record with the one JSON record codec.
template<impl::jsonrecord::Record C>
std::pair<std::string, ErrorValue> EncodeCommand(const C &command)
{
    return {impl::jsonrecord::Encode(command), {}};
}

} // namespace client::commands
