#include "json_formatter.h"

#include "impl/jsonrecord/jsonrecord.h"
#include "timeformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace impl::structlog {

namespace {

constexpr std::string_view timeKey = "time";
constexpr std::string_view messageKey = "msg";
constexpr std::string_view levelKey = "level";
constexpr std::string_view clashPrefix = "fields.";
constexpr std::size_t fixedKeyCount = 3;
constexpr std::size_t typicalLineBytes = 256;

// Most keys and values are plain printable ASCII, which quote() writes as
// itself; those are copied in one go and only the rest goes through quote().
bool isPlain(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
    });
}

std::string quote(std::string_view text)
{
    if (!isPlain(text))
        return jsonrecord::quote(text);
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

template<class Number>
std::string numberText(Number value)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// Appends the value as JSON, or fails when JSON cannot hold it.
ErrorValue appendJSONValue(std::string &line, const FieldValue &value)
{
    return std::visit(
            [&line](const auto &v) -> ErrorValue {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) {
                    line += quote(v);
                } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
                    if (v.empty()) {
                        line += "null";
                        return {};
                    }
                    line += '[';
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        if (i > 0)
                            line += ',';
                        line += quote(v[i]);
                    }
                    line += ']';
                } else if constexpr (std::is_same_v<V, bool>) {
                    line += v ? "true" : "false";
                } else if constexpr (std::is_same_v<V, ErrorValue>) {
                    line += v ? quote(v.text()) : "null";
                } else if constexpr (std::is_same_v<V, double>) {
                    if (!std::isfinite(v))
                        return cairnworks::errors::New("json: unsupported value: " + numberText(v));
                    line += numberText(v);
                } else {
                    line += numberText(v);
                }
                return {};
            },
            value.storage());
}

bool isFixedKey(std::string_view key)
{
    return key == timeKey || key == messageKey || key == levelKey;
}

// The stamp changes once a second, so a thread that logs often formats it once.
const std::string &quotedTime(std::chrono::system_clock::time_point time)
{
    struct Cache
    {
        std::chrono::sys_seconds second = std::chrono::sys_seconds::min();
        std::string text;
    };
    thread_local Cache cache;
    const auto second = std::chrono::floor<std::chrono::seconds>(time);
    if (second != cache.second) {
        cache.text = quote(formatLocalRFC3339(second));
        cache.second = second;
    }
    return cache.text;
}

// One member of the line: its key, and either a field's value or JSON text.
struct Member
{
    std::string_view key;
    const FieldValue *value = nullptr;
    std::string_view json;
};

} // namespace

std::pair<std::string, ErrorValue> JSONFormatter::Format(const Entry &entry) const
{
    std::string renamed[fixedKeyCount]; // storage for fields named like a fixed key
    std::size_t renamedCount = 0;
    std::vector<Member> members;
    members.reserve(entry.data.size() + fixedKeyCount);
    for (const auto &[key, value] : entry.data) {
        std::string_view name = key;
        if (isFixedKey(key))
            name = renamed[renamedCount++] = std::string(clashPrefix) + key;
        members.push_back({name, &value, {}});
    }
    const std::string message = quote(entry.message);
    const std::string level = quote(levelName(entry.level));
    members.push_back({timeKey, nullptr, quotedTime(entry.time)});
    members.push_back({messageKey, nullptr, message});
    members.push_back({levelKey, nullptr, level});
    // string_view compares bytes as unsigned values: the order the line needs.
    std::sort(members.begin(), members.end(),
              [](const Member &a, const Member &b) { return a.key < b.key; });

    std::string line;
    line.reserve(typicalLineBytes);
    line += '{';
    for (const Member &member : members) {
        if (line.size() > 1)
            line += ',';
        line += quote(member.key);
        line += ':';
        if (!member.value)
            line += member.json;
        else if (ErrorValue err = appendJSONValue(line, *member.value))
            return {{}, err};
    }
    line += "}\n";
    return {std::move(line), {}};
}

} // namespace impl::structlog
