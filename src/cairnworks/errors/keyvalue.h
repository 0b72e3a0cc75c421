#pragma once

#include "error_value.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace cairnworks::errors {

// A value of any of the kinds that key-value context carries.
class AnyValue
{
public:
    using Storage = std::variant<std::monostate, std::string, std::int64_t, std::uint64_t, double,
                                 bool, ErrorValue>;

    AnyValue() = default;
    AnyValue(std::nullptr_t) { }
    AnyValue(std::string value)
        : m_value(std::move(value))
    { }
    AnyValue(const char *value)
        : m_value(std::string(value))
    { }
    AnyValue(bool value)
        : m_value(value)
    { }
    AnyValue(double value)
        : m_value(value)
    { }
    AnyValue(ErrorValue value)
        : m_value(std::move(value))
    { }
    template<class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) AnyValue(T value)
    {
        if constexpr (std::is_signed_v<T>)
            m_value = static_cast<std::int64_t>(value);
        else
            m_value = static_cast<std::uint64_t>(value);
    }

    const Storage &storage() const { return m_value; }

    // The value in its default text form: a text unchanged, a number in
    // decimal, an error by its text, nothing as "<nil>".
    std::string String() const;

private:
    Storage m_value;
};

struct KeyValue
{
    AnyValue Key;
    AnyValue Value;

    // "key=value"
    std::string String() const;
};

using KeyValues = std::vector<KeyValue>;

} // namespace cairnworks::errors
