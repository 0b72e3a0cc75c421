#include "json_formatter.h"

#include "boundedtext.h"
#include "impl/jsonrecord/jsonrecord.h"
#include "timeformat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <vector>

namespace impl::structlog {

namespace {

constexpr std::string_view timeKey = "time";
constexpr std::string_view messageKey = "msg";
constexpr std::string_view levelKey = "level";
constexpr std::string_view clashPrefix = "fields.";
constexpr std::size_t fixedKeyCount = 3;
// Entries carry a handful of fields; more than this only costs an allocation.
constexpr std::size_t inlineMemberCount = 16;
// Room for a number, for punctuation around a member, for a cut note.
constexpr std::size_t numberBytes = 32;
constexpr std::size_t memberOverheadBytes = 8;

// A text as the line holds it: cut when too long, then quoted.
void appendText(std::string &line, std::string_view text)
{
    std::string cut;
    jsonrecord::appendQuoted(line, boundedText(text, cut));
}

template<class Number>
void appendNumber(std::string &line, Number value)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, result.ptr);
}

// Appends the value as JSON, or fails when JSON cannot hold it.
ErrorValue appendJSONValue(std::string &line, const FieldValue &value)
{
    return std::visit(
            [&line](const auto &v) -> ErrorValue {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) {
                    appendText(line, v);
                } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
                    if (v.empty()) {
                        line += "null";
                        return {};
                    }
                    line += '[';
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        if (i > 0)
                            line += ',';
                        appendText(line, v[i]);
                    }
                    line += ']';
                } else if constexpr (std::is_same_v<V, bool>) {
                    line += v ? "true" : "false";
                } else if constexpr (std::is_same_v<V, ErrorValue>) {
                    if (v)
                        appendText(line, v.text());
                    else
                        line += "null";
                } else if constexpr (std::is_same_v<V, double>) {
                    if (!std::isfinite(v)) {
                        std::string text;
                        appendNumber(text, v);
                        return cairnworks::errors::New("json: unsupported value: " + text);
                    }
                    appendNumber(line, v);
                } else {
                    appendNumber(line, v);
                }
                return {};
            },
            value.storage());
}

// Bytes the value takes in the line, about: enough to reserve the line once.
std::size_t roughSize(const FieldValue &value)
{
    return std::visit(
            [](const auto &v) -> std::size_t {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) {
                    return std::min(v.size(), maxLoggedTextBytes + numberBytes);
                } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
                    std::size_t size = 0;
                    for (const std::string &text : v)
                        size += std::min(text.size(), maxLoggedTextBytes + numberBytes) + 3;
                    return size;
                } else {
                    return numberBytes;
                }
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
        cache.text = jsonrecord::quote(formatLocalRFC3339(second));
        cache.second = second;
    }
    return cache.text;
}

// One member of the line: its key, and a field's value, a text to quote, or
// JSON to copy as it is.
struct Member
{
    std::string_view key;
    const FieldValue *value = nullptr;
    std::string_view text;
    std::string_view json;
};

} // namespace

std::pair<std::string, ErrorValue> JSONFormatter::Format(const Entry &entry) const
{
    std::string renamed[fixedKeyCount]; // storage for fields named like a fixed key
    std::size_t renamedCount = 0;
    std::array<Member, inlineMemberCount> inlineMembers;
    std::vector<Member> manyMembers;
    const std::size_t count = entry.data.size() + fixedKeyCount;
    if (count > inlineMembers.size())
        manyMembers.resize(count);
    const std::span<Member> members = manyMembers.empty()
            ? std::span<Member>(inlineMembers.data(), count)
            : std::span<Member>(manyMembers);

    const std::string &time = quotedTime(entry.time);
    // In ascending byte order, like the fields of the entry.
    const Member fixed[fixedKeyCount] = {{levelKey, nullptr, levelName(entry.level), {}},
                                         {messageKey, nullptr, entry.message, {}},
                                         {timeKey, nullptr, {}, time}};
    std::size_t lineBytes = time.size()
            + std::min(entry.message.size(), maxLoggedTextBytes + numberBytes)
            + 2 * memberOverheadBytes;
    std::size_t at = 0;
    std::size_t nextFixed = 0;
    for (const auto &[key, value] : entry.data) {
        std::string_view name = key;
        if (isFixedKey(key))
            name = renamed[renamedCount++] = std::string(clashPrefix) + key;
        while (nextFixed < fixedKeyCount && fixed[nextFixed].key < name)
            members[at++] = fixed[nextFixed++];
        members[at++] = {name, &value, {}, {}};
        lineBytes += name.size() + roughSize(value) + memberOverheadBytes;
    }
    while (nextFixed < fixedKeyCount)
        members[at++] = fixed[nextFixed++];
    // A renamed field no longer stands where its key put it. string_view
    // compares bytes as unsigned values: the order the line needs.
    if (renamedCount > 0)
        std::sort(members.begin(), members.end(),
                  [](const Member &a, const Member &b) { return a.key < b.key; });

    std::string line;
    line.reserve(lineBytes);
    line += '{';
    for (const Member &member : members) {
        if (line.size() > 1)
            line += ',';
        jsonrecord::appendQuoted(line, member.key);
        line += ':';
        if (member.value) {
            if (ErrorValue err = appendJSONValue(line, *member.value))
                return {{}, err};
        } else if (!member.json.empty()) {
            line += member.json;
        } else {
            appendText(line, member.text);
        }
    }
    line += "}\n";
    return {std::move(line), {}};
}

} // namespace impl::structlog
