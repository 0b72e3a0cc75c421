#include "json_formatter.h"

#include "impl/jsonrecord/jsonrecord.h"
#include "timeformat.h"

#include <charconv>
#include <cmath>
#include <map>

namespace impl::structlog {

namespace {

constexpr std::string_view timeKey = "time";
constexpr std::string_view messageKey = "msg";
constexpr std::string_view levelKey = "level";
constexpr std::string_view clashPrefix = "fields.";

using jsonrecord::quote;

template<class Number>
std::string numberText(Number value)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// The value as JSON, or an error when JSON cannot hold it.
std::pair<std::string, ErrorValue> jsonValue(const FieldValue &value)
{
    return std::visit(
            [](const auto &v) -> std::pair<std::string, ErrorValue> {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) {
                    return {quote(v), {}};
                } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
                    if (v.empty())
                        return {"null", {}};
                    std::string array = "[";
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        if (i > 0)
                            array += ',';
                        array += quote(v[i]);
                    }
                    return {array + ']', {}};
                } else if constexpr (std::is_same_v<V, bool>) {
                    return {v ? "true" : "false", {}};
                } else if constexpr (std::is_same_v<V, ErrorValue>) {
                    return {v ? quote(v.text()) : "null", {}};
                } else if constexpr (std::is_same_v<V, double>) {
                    if (!std::isfinite(v))
                        return {{},
                                cairnworks::errors::New("json: unsupported value: "
                                                        + numberText(v))};
                    return {numberText(v), {}};
                } else {
                    return {numberText(v), {}};
                }
            },
            value.storage());
}

bool isFixedKey(std::string_view key)
{
    return key == timeKey || key == messageKey || key == levelKey;
}

} // namespace

std::pair<std::string, ErrorValue> JSONFormatter::Format(const Entry &entry) const
{
    // std::string orders by unsigned byte value, which is the order the line needs.
    std::map<std::string, std::string> members;
    for (const auto &[key, value] : entry.data) {
        auto [json, err] = jsonValue(value);
        if (err)
            return {{}, err};
        members.insert_or_assign(isFixedKey(key) ? std::string(clashPrefix) + key : key,
                                 std::move(json));
    }
    members.insert_or_assign(std::string(timeKey), quote(formatLocalRFC3339(entry.time)));
    members.insert_or_assign(std::string(messageKey), quote(entry.message));
    members.insert_or_assign(std::string(levelKey), quote(levelName(entry.level)));

    std::string line = "{";
    for (const auto &[key, json] : members) {
        if (line.size() > 1)
            line += ',';
        line += quote(key);
        line += ':';
        line += json;
    }
    line += "}\n";
    return {std::move(line), {}};
}

} // namespace impl::structlog
