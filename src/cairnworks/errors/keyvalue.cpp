/*
 * Renders key-value context as text, choosing the form by the type the variant holds.
 */
#include "keyvalue.h"

#include <charconv>

namespace cairnworks::errors {

namespace {

// Gives the fewest digits that read back as the same double: 0.1 becomes "0.1", where
// std::to_string would give "0.100000".
std::string shortestDecimal(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so the end pointer sets the length.
    return std::string(buffer, result.ptr);
}

} // namespace

std::string AnyValue::String() const
{
    return std::visit(
            [](const auto &value) -> std::string {
                using T = std::decay_t<decltype(value)>;
                // An empty value and an ErrorValue holding none both print "<nil>".
                if constexpr (std::is_same_v<T, std::monostate>)
                    return "<nil>";
                else if constexpr (std::is_same_v<T, std::string>)
                    return value;
                else if constexpr (std::is_same_v<T, bool>)
                    return value ? "true" : "false";
                else if constexpr (std::is_same_v<T, double>)
                    return shortestDecimal(value);
                else if constexpr (std::is_same_v<T, ErrorValue>)
                    return value ? value.text() : "<nil>";
                else
                    return std::to_string(value);
            },
            m_value);
}

std::string KeyValue::String() const
{
    // Nothing is escaped: key "a" with value "b=c" gives "a=b=c".
    return Key.String() + "=" + Value.String();
}

} // namespace cairnworks::errors
