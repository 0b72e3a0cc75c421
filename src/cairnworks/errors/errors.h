#pragma once

#include "code.h"
#include "error_value.h"
#include "keyvalue.h"
#include "op.h"
#include "severity.h"

#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

namespace cairnworks::errors {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// Clang before 15 lacks the built-in that std::source_location needs (the
// instrumented fuzzing build uses it); the older built-ins give the same.
struct SourceLocation
{
    static constexpr SourceLocation current(const char *file = __builtin_FILE(),
                                            unsigned line = __builtin_LINE())
    {
        return {file, line};
    }
    constexpr const char *file_name() const { return file; }
    constexpr unsigned line() const { return lineNumber; }

    const char *file = "";
    unsigned lineNumber = 0;
};
#endif

// A coded error: a cause with machine-readable context around it.
// Immutable once built; built by E.
struct Error final : public ErrorBase
{
    errors::Severity Severity;
    ErrorValue Err;
    errors::Code Code;
    errors::Op Op;
    KeyValues KVs;

    // The operations from the outermost inwards, each followed by ": ", then
    // the root cause's text, then all key-values of all levels in brackets.
    std::string String() const;
    std::string text() const override { return String(); }
    ErrorValue Unwrap() const { return Err; }
    ErrorValue unwrap() const override { return Err; }
};

namespace detail {

template<class T>
using Plain = std::remove_cvref_t<T>;

template<class T>
void take(Error &e, T &&arg)
{
    using A = Plain<T>;
    if constexpr (std::is_same_v<A, std::nullptr_t>) {
        // absent: skipped
    } else if constexpr (std::is_same_v<A, errors::Code>) {
        e.Code = arg;
    } else if constexpr (std::is_same_v<A, errors::Severity>) {
        e.Severity = arg;
    } else if constexpr (std::is_same_v<A, ErrorValue>) {
        if (arg)
            e.Err = arg;
    } else if constexpr (std::is_base_of_v<ErrorBase, A>) {
        e.Err = ErrorValue(A(arg));
    } else if constexpr (std::is_same_v<A, KeyValues>) {
        e.KVs.insert(e.KVs.end(), arg.begin(), arg.end());
    } else if constexpr (std::is_same_v<A, errors::Op>) {
        e.Op = arg;
    } else if constexpr (std::is_same_v<A, KeyValue>) {
        e.KVs.push_back(arg);
    } else if constexpr (std::is_pointer_v<A> && std::is_convertible_v<T, std::string_view>) {
        // A null text is an absent argument, as nullptr is.
        if (arg != nullptr)
            e.Err = New(std::string(arg));
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        e.Err = New(std::string(std::string_view(arg)));
    } else {
        // anything else is ignored
    }
}

ErrorValue finish(Error &&e);

} // namespace detail

// Builds an error value from arguments of mixed kinds, in the order given: a
// Code, Severity or Op sets that field, an error value sets the cause, a
// KeyValue or a list of them adds context, a string becomes the cause (an
// empty one clears it, a null one is skipped), anything else is ignored. Returns none when no cause
// is left.
template<class First, class... Rest>
ErrorValue E(First &&first, Rest &&...rest)
{
    Error e;
    detail::take(e, std::forward<First>(first));
    (detail::take(e, std::forward<Rest>(rest)), ...);
    return detail::finish(std::move(e));
}

// E called without arguments is a programming mistake; the error says where.
ErrorValue E(SourceLocation caller = SourceLocation::current());

// The first non-empty Code along the error's chain, or the empty code.
Code GetCode(const ErrorValue &err);

} // namespace cairnworks::errors
