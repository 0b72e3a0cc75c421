#pragma once

// The one JSON codec of the program. Records (the client store, the engine
// commands and replies, the bridge's folder list) declare their fields once:
//
//     struct Folder
//     {
//         std::string Code;
//         std::string Path;
//         static constexpr auto jsonFields()
//         {
//             return std::tuple { jsonrecord::field("Code", &Folder::Code),
//                                 jsonrecord::field("Path", &Folder::Path) };
//         }
//     };
//
// Encode writes a record as compact JSON with its keys in declaration order;
// Decode fills a record from JSON text by key name. Both follow the wire
// conventions shared by the engine connection, the client store and the
// bridge (see the functions below).
//
// Member types a record may use: std::string, bool, std::int64_t,
// std::optional<std::string> (absent is different from empty),
// std::vector<std::string>, std::vector<Record>, a nested Record, and any
// string type with a String() accessor that can be built from std::string
// (cairnworks::errors::StringType, client::commands::CommandName).

#include "cairnworks/errors/error_value.h"

#include <string>
#include <string_view>
#include <tuple>

namespace impl::jsonrecord {

using cairnworks::errors::ErrorValue;

template<class R, class M>
struct Field
{
    using Member = M;
    std::string_view name;
    M R::*member;
};

template<class R, class M>
constexpr Field<R, M> field(std::string_view name, M R::*member)
{
    return {name, member};
}

template<class R>
concept Record = requires
{
    R::jsonFields();
};

// Writes text as a JSON string, quotes included: quote and backslash escaped,
// \n \r \t, other control characters as \u00xx, "<" ">" "&" as \u003c \u003e
// \u0026, U+2028 and U+2029 escaped, invalid UTF-8 as \ufffd, everything else
// as its own UTF-8 bytes.
std::string quote(std::string_view text);

// quote(text) appended to out, without a string of its own.
void appendQuoted(std::string &out, std::string_view text);

// The most bytes quote(text) can take for a text of textBytes bytes: every
// byte may become a six-byte escape, plus the two quotes.
constexpr std::size_t maxQuotedBytes(std::size_t textBytes)
{
    return 6 * textBytes + 2;
}

// quote(text) written at out, which has room for maxQuotedBytes(text.size());
// returns the end of what was written. For callers that build long lines.
char *writeQuoted(char *out, std::string_view text);

// Compact JSON of the record, keys in declaration order; an empty list is
// written as null, an absent optional text as null.
template<Record R>
std::string Encode(const R &record);

// Fills record (which should be freshly made) from text, which must hold one
// JSON value surrounded only by white space:
// - text that is not well-formed JSON, or a value that is neither an object
//   nor null, leaves the record untouched and fails;
// - null succeeds and leaves the record untouched;
// - object keys are applied in document order, so a later duplicate wins;
//   a key matches the field of its exact name, else a field whose name equals
//   it without regard to letter case; unknown keys are ignored;
// - null leaves a field empty (an optional absent, a list empty);
// - a value of the wrong kind for its field (a fraction or a number outside
//   the signed 64-bit range for an integer included) leaves that field empty,
//   the rest is still decoded, and the decoding fails as a whole;
// - strings are decoded with all escapes; invalid UTF-8 becomes U+FFFD.
template<Record R>
ErrorValue Decode(std::string_view text, R &record);

} // namespace impl::jsonrecord

#include "jsonrecord_impl.h"
