#include "json_formatter.h"

#include "boundedtext.h"
#include "impl/jsonrecord/jsonrecord.h"
#include "timeformat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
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

// The line being built. Room is made before each piece, so that pieces are
// copied in with plain pointer writes rather than one library call per
// character; the text is sized to what it holds at the end.
class Line
{
public:
    explicit Line(std::size_t expectedBytes) { m_text.resize(expectedBytes); }

    void put(char c)
    {
        *room(1) = c;
        ++m_used;
    }
    void put(std::string_view bytes)
    {
        std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
        m_used += bytes.size();
    }
    void putQuoted(std::string_view text)
    {
        const char *end
                = jsonrecord::writeQuoted(room(jsonrecord::maxQuotedBytes(text.size())), text);
        m_used = static_cast<std::size_t>(end - m_text.data());
    }
    // A text as the line holds it: cut when too long, then quoted.
    void putText(std::string_view text)
    {
        std::string cut;
        putQuoted(boundedText(text, cut));
    }
    template<class Number>
    void putNumber(Number value)
    {
        char *at = room(numberBytes);
        m_used += static_cast<std::size_t>(std::to_chars(at, at + numberBytes, value).ptr - at);
    }
    std::string take() &&
    {
        m_text.resize(m_used);
        return std::move(m_text);
    }

private:
    char *room(std::size_t bytes)
    {
        if (m_text.size() - m_used < bytes)
            m_text.resize(std::max(2 * m_text.size(), m_used + bytes));
        return m_text.data() + m_used;
    }

    std::string m_text;
    std::size_t m_used = 0;
};

// Appends the value as JSON, or fails when JSON cannot hold it.
ErrorValue putJSONValue(Line &line, const FieldValue &value)
{
    return std::visit(
            [&line](const auto &v) -> ErrorValue {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) {
                    line.putText(v);
                } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
                    if (v.empty()) {
                        line.put("null");
                        return {};
                    }
                    line.put('[');
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        if (i > 0)
                            line.put(',');
                        line.putText(v[i]);
                    }
                    line.put(']');
                } else if constexpr (std::is_same_v<V, bool>) {
                    line.put(v ? "true" : "false");
                } else if constexpr (std::is_same_v<V, ErrorValue>) {
                    if (v)
                        line.putText(v.text());
                    else
                        line.put("null");
                } else if constexpr (std::is_same_v<V, double>) {
                    if (!std::isfinite(v)) {
                        Line text(numberBytes);
                        text.putNumber(v);
                        return cairnworks::errors::New("json: unsupported value: "
                                                       + std::move(text).take());
                    }
                    line.putNumber(v);
                } else {
                    line.putNumber(v);
                }
                return {};
            },
            value.storage());
}

// The most bytes a text takes in the line once cut and quoted.
std::size_t quotedSize(std::string_view text)
{
    return jsonrecord::maxQuotedBytes(std::min(text.size(), maxLoggedTextBytes + numberBytes));
}

// Bytes the value takes in the line, about: enough to reserve the line once.
std::size_t roughSize(const FieldValue &value)
{
    return std::visit(
            [](const auto &v) -> std::size_t {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) {
                    return quotedSize(v);
                } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
                    std::size_t size = 0;
                    for (const std::string &text : v)
                        size += quotedSize(text) + 1;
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
    std::size_t lineBytes = time.size() + quotedSize(entry.message) + 2 * memberOverheadBytes;
    std::size_t at = 0;
    std::size_t nextFixed = 0;
    for (const auto &[key, value] : entry.data) {
        std::string_view name = key;
        if (isFixedKey(key))
            name = renamed[renamedCount++] = std::string(clashPrefix) + key;
        while (nextFixed < fixedKeyCount && fixed[nextFixed].key < name)
            members[at++] = fixed[nextFixed++];
        members[at++] = {name, &value, {}, {}};
        lineBytes
                += jsonrecord::maxQuotedBytes(name.size()) + roughSize(value) + memberOverheadBytes;
    }
    while (nextFixed < fixedKeyCount)
        members[at++] = fixed[nextFixed++];
    // A renamed field no longer stands where its key put it. string_view
    // compares bytes as unsigned values: the order the line needs.
    if (renamedCount > 0)
        std::sort(members.begin(), members.end(),
                  [](const Member &a, const Member &b) { return a.key < b.key; });

    Line line(lineBytes);
    line.put('{');
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member &member = members[i];
        if (i > 0)
            line.put(',');
        line.putQuoted(member.key);
        line.put(':');
        if (member.value) {
            if (ErrorValue err = putJSONValue(line, *member.value))
                return {{}, err};
        } else if (!member.json.empty()) {
            line.put(member.json);
        } else {
            line.putText(member.text);
        }
    }
    line.put("}\n");
    return {std::move(line).take(), {}};
}

} // namespace impl::structlog
