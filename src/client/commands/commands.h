#pragma once

// What every engine command offers, and the one place where a reply's "Error"
// key is turned into the outcome a use case sees. Each command package only
// declares its records, and takes its Encode, NewCommand and NewResponse from
// the templates below.

#include "cairnworks/errors/error_value.h"
#include "impl/jsonrecord/jsonrecord.h"

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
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

// A failure made from a reply's "Error": a plain error with the engine's
// text, even when empty, and no code. Its kind tells a reply that decoded but
// carried an error from one that could not be decoded.
class ReplyError final : public cairnworks::errors::PlainError
{
public:
    using PlainError::PlainError;
};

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
// failure made from "Error" is a ReplyError with that text (even when empty)
// and no code. A package's NewResponse is this decoder for its Response:
//     inline constexpr auto NewResponse = &DecodeReply<ReplyGroup::textError, Response>;
template<ReplyGroup group, impl::jsonrecord::Record R>
std::pair<R, ErrorValue> DecodeReply(std::string_view line)
{
    R reply{};
    if (ErrorValue err = impl::jsonrecord::Decode(line, reply))
        return {std::move(reply), std::move(err)};

    if constexpr (group == ReplyGroup::textError) {
        static_assert(TextErrorReply<R>, "a text-error reply has Error as a text");
        if (!reply.Error.empty()) {
            ErrorValue failure = ReplyError(reply.Error);
            return {std::move(reply), std::move(failure)};
        }
    } else if constexpr (group == ReplyGroup::optionalError) {
        static_assert(OptionalErrorReply<R>,
                      "an optional-error reply has Error as an optional text");
        if (reply.Error) {
            ErrorValue failure = ReplyError(*reply.Error);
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

// The Encode of every command record C, which derives from CommandRecord<C>:
// the record through the one JSON record codec.
template<class C>
class CommandRecord : public CommandInterface
{
public:
    std::pair<std::string, ErrorValue> Encode() const final
    {
        return {impl::jsonrecord::Encode(static_cast<const C &>(*this)), {}};
    }
};

namespace detail {

// Moves the values into the fields of command after Name, in declaration order.
template<class C, std::size_t... index, class... Values>
void setFieldsAfterName(C &command, std::index_sequence<index...>, Values... values)
{
    ((command.*std::get<index + 1>(C::jsonFields()).member = std::move(values)), ...);
}

} // namespace detail

// A command record C with Name set to name and the values in the fields after
// it, in declaration order; fields left without a value stay empty. A
// package's NewCommand is this constructor for its Command and its values:
//     inline constexpr auto NewCommand = &MakeCommand<Command, name, std::string>;
template<impl::jsonrecord::Record C, const char *name, class... Values>
C MakeCommand(Values... values)
{
    static_assert(sizeof...(Values) < std::tuple_size_v<decltype(C::jsonFields())>,
                  "a command has no more values than fields after Name");
    C command;
    command.Name = name;
    detail::setFieldsAfterName(command, std::index_sequence_for<Values...>{}, std::move(values)...);
    return command;
}

} // namespace client::commands
