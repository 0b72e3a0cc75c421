#pragma once

// Template part of the record codec; include jsonrecord.h, not this file.

#include "cairnworks/errors/error_value.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace impl::jsonrecord::detail {

using cairnworks::errors::ErrorValue;

// Deeper documents are refused: the codec's records nest two levels, and the
// parsed tree is freed recursively, so the cap also bounds stack use.
inline constexpr std::size_t kMaxNestingDepth = 1000;

// Documents that make the decoder keep more values than this under the
// record's fields (its own object, members of known names, list elements)
// are refused whole, as malformed ones are. The largest record, the client
// information with 15 upload folders, keeps a few dozen; every value kept
// costs about a hundred bytes however short it is on the wire, so without the
// cap a reply of a million empty texts in a known list would take some 70
// times its own size.
inline constexpr std::size_t kMaxKeptValues = 1024;

// One parsed JSON value. Object members keep document order and duplicates,
// which the record decoder relies on ("a later duplicate wins").
struct Value
{
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0; // Integer: a literal without fraction or exponent that fits
    std::string text; // String
    std::vector<Value> items; // Array: the elements; Object: the member values
    std::vector<std::string> keys; // Object: the member keys, parallel to items
};

// What the record decoder looks at in a value: a record's known keys, a
// list's elements, or only the kind of a plain field's value. The parser
// keeps nothing else, so an engine cannot make decoding hold more than the
// texts of the known fields, whatever it sends under other keys.
struct Shape
{
    enum class Kind : std::uint8_t { Plain, List, Record };

    Kind kind = Kind::Plain;
    const Shape *element = nullptr; // List
    const std::string_view *names = nullptr; // Record: the field names
    const Shape *const *fields = nullptr; // Record: parallel to names
    std::size_t count = 0; // Record
};

// Parses text, which must hold exactly one JSON value surrounded by white
// space, into root, keeping of it only what shape looks at. Invalid UTF-8 and
// unpaired surrogate escapes become U+FFFD. Returns the syntax error, if any;
// root is then unspecified.
ErrorValue parse(std::string_view text, const Shape &shape, Value &root);

// The index of the field named key (exact spelling first, else without regard
// to ASCII letter case), or -1.
int matchField(const std::string_view *names, std::size_t count, std::string_view key);

// Remembers the first wrong-kind mismatch met while filling a record and the
// dotted field path where it happened.
class Mismatches
{
public:
    void enter(std::string_view field) { m_path.push_back(field); }
    void leave() { m_path.pop_back(); }
    void wrongKind(const Value &value, std::string_view expected);
    ErrorValue error() const { return m_error; }

private:
    std::vector<std::string_view> m_path;
    ErrorValue m_error;
};

// What the top-level value must be to fill a record; the error for anything else.
ErrorValue notAnObject(const Value &root);

template<class T>
concept StringType = requires(const T &value)
{
    {
        value.String()
        } -> std::convertible_to<std::string>;
}
&&std::constructible_from<T, std::string> && !std::same_as<T, std::string>;

template<class T>
struct IsVector : std::false_type
{ };
template<class T>
struct IsVector<std::vector<T>> : std::true_type
{ };

template<class R>
constexpr std::size_t fieldCount()
{
    return std::tuple_size_v<decltype(R::jsonFields())>;
}

template<class R>
constexpr auto fieldNames()
{
    constexpr auto fields = R::jsonFields();
    return std::apply(
            [](const auto &...f) { return std::array<std::string_view, sizeof...(f)>{f.name...}; },
            fields);
}

template<class M>
const Shape &shapeOf()
{
    if constexpr (IsVector<M>::value) {
        static const Shape list{.kind = Shape::Kind::List,
                                .element = &shapeOf<typename M::value_type>()};
        return list;
    } else if constexpr (Record<M>) {
        static constexpr auto names = fieldNames<M>();
        static const auto fields = std::apply(
                [](const auto &...f) {
                    return std::array<const Shape *, sizeof...(f)>{
                            &shapeOf<typename std::remove_cvref_t<decltype(f)>::Member>()...};
                },
                M::jsonFields());
        static const Shape record{.kind = Shape::Kind::Record,
                                  .names = names.data(),
                                  .fields = fields.data(),
                                  .count = names.size()};
        return record;
    } else {
        static const Shape plain{};
        return plain;
    }
}

template<class R>
void encodeRecord(std::string &out, const R &record);

template<class M>
void encodeValue(std::string &out, const M &value)
{
    if constexpr (std::is_same_v<M, std::string>) {
        out += quote(value);
    } else if constexpr (StringType<M>) {
        out += quote(value.String());
    } else if constexpr (std::is_same_v<M, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<M, std::int64_t>) {
        out += std::to_string(value);
    } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        out += value ? quote(*value) : std::string("null");
    } else if constexpr (IsVector<M>::value) {
        if (value.empty()) {
            out += "null";
            return;
        }
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0)
                out += ',';
            encodeValue(out, value[i]);
        }
        out += ']';
    } else {
        static_assert(Record<M>, "unsupported member type of a JSON record");
        encodeRecord(out, value);
    }
}

template<class R>
void encodeRecord(std::string &out, const R &record)
{
    out += '{';
    bool first = true;
    std::apply(
            [&](const auto &...f) {
                ((out += first ? "" : ",", first = false, out += quote(f.name), out += ':',
                  encodeValue(out, record.*(f.member))),
                 ...);
            },
            R::jsonFields());
    out += '}';
}

template<class R>
void decodeRecord(Value &object, R &record, Mismatches &mismatches);

// Fills target from value, taking its texts over rather than copying them;
// null leaves a text, flag, integer or record as it is, empties a list and
// makes an optional text absent.
template<class M>
void decodeValue(Value &value, M &target, Mismatches &mismatches)
{
    using Kind = Value::Kind;
    if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        if (value.kind == Kind::Null)
            target.reset();
        else if (value.kind == Kind::String)
            target = std::move(value.text);
        else
            mismatches.wrongKind(value, "text");
        return;
    } else if constexpr (IsVector<M>::value) {
        if (value.kind == Kind::Null) {
            target.clear();
        } else if (value.kind == Kind::Array) {
            target.clear();
            target.reserve(value.items.size());
            for (Value &item : value.items)
                decodeValue(item, target.emplace_back(), mismatches);
        } else {
            mismatches.wrongKind(value, "list");
        }
        return;
    } else {
        if (value.kind == Kind::Null)
            return;
        if constexpr (std::is_same_v<M, std::string>) {
            if (value.kind == Kind::String)
                target = std::move(value.text);
            else
                mismatches.wrongKind(value, "text");
        } else if constexpr (StringType<M>) {
            if (value.kind == Kind::String)
                target = M(std::move(value.text));
            else
                mismatches.wrongKind(value, "text");
        } else if constexpr (std::is_same_v<M, bool>) {
            if (value.kind == Kind::Boolean)
                target = value.boolean;
            else
                mismatches.wrongKind(value, "flag");
        } else if constexpr (std::is_same_v<M, std::int64_t>) {
            if (value.kind == Kind::Integer)
                target = value.integer;
            else
                mismatches.wrongKind(value, "signed 64-bit integer");
        } else {
            static_assert(Record<M>, "unsupported member type of a JSON record");
            if (value.kind == Kind::Object)
                decodeRecord(value, target, mismatches);
            else
                mismatches.wrongKind(value, "record");
        }
    }
}

template<class R, std::size_t... I>
void decodeField(int index, Value &value, R &record, Mismatches &mismatches,
                 std::index_sequence<I...>)
{
    constexpr auto fields = R::jsonFields();
    (void)((index == static_cast<int>(I)
                    ? (mismatches.enter(std::get<I>(fields).name),
                       decodeValue(value, record.*(std::get<I>(fields).member), mismatches),
                       mismatches.leave(), true)
                    : false)
           || ...);
}

template<class R>
void decodeRecord(Value &object, R &record, Mismatches &mismatches)
{
    static constexpr auto names = fieldNames<R>();
    for (std::size_t i = 0; i < object.keys.size(); ++i) {
        const int index = matchField(names.data(), names.size(), object.keys[i]);
        if (index >= 0)
            decodeField(index, object.items[i], record, mismatches,
                        std::make_index_sequence<fieldCount<R>()>());
    }
}

} // namespace impl::jsonrecord::detail

namespace impl::jsonrecord {

template<Record R>
std::string Encode(const R &record)
{
    std::string out;
    detail::encodeRecord(out, record);
    return out;
}

template<Record R>
ErrorValue Decode(std::string_view text, R &record)
{
    detail::Value root;
    if (ErrorValue err = detail::parse(text, detail::shapeOf<R>(), root))
        return err;
    if (root.kind == detail::Value::Kind::Null)
        return {};
    if (root.kind != detail::Value::Kind::Object)
        return detail::notAnObject(root);
    detail::Mismatches mismatches;
    detail::decodeRecord(root, record, mismatches);
    return mismatches.error();
}

} // namespace impl::jsonrecord
