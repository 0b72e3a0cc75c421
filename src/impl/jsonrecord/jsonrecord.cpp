#include "impl/jsonrecord/jsonrecord.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

namespace impl::jsonrecord {

namespace {

using cairnworks::errors::Plain;

constexpr std::string_view kReplacementEscape = "\\ufffd";
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Length of the well-formed UTF-8 sequence that starts at text[i] (shortest
// form, no surrogates, at most U+10FFFF), or 0 when the byte there starts none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(text[k]);
    };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of the escape \uXXXX at text[i], or -1 when there is none.
int unicodeEscapeAt(std::string_view text, std::size_t i)
{
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u')
        return -1;
    int unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int digit = hexDigit(text[k]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The reader refuses invalid UTF-8 and unpaired surrogate escapes, which the
// wire conventions turn into U+FFFD instead. Returns the repaired text, or
// nothing when text needs no repair. Outside strings a repair cannot make
// invalid JSON valid, so the scan does not need to track strings, only to
// step over escapes whole (so that "\\ud800" stays an escaped backslash).
std::optional<std::string> repaired(std::string_view text)
{
    std::string out;
    std::size_t copied = 0;
    const auto replace = [&](std::size_t from, std::size_t to, std::string_view with) {
        out.append(text, copied, from - copied);
        out.append(with);
        copied = to;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\\') {
            const int unit = unicodeEscapeAt(text, i);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const int next = unicodeEscapeAt(text, i + 6);
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    i += 12;
                } else {
                    replace(i, i + 6, kReplacementEscape);
                    i += 6;
                }
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                replace(i, i + 6, kReplacementEscape);
                i += 6;
            } else {
                i += unit >= 0 ? 6 : 2;
            }
            continue;
        }
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            replace(i, i + 1, kReplacementUtf8);
            i += 1;
        } else {
            i += length;
        }
    }
    if (copied == 0)
        return std::nullopt;
    out.append(text, copied, std::string_view::npos);
    return out;
}

bool isJsonNumber(std::string_view literal)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < literal.size() && literal[i] >= '0' && literal[i] <= '9')
            ++i;
        return i > start;
    };
    if (i < literal.size() && literal[i] == '-')
        ++i;
    if (i < literal.size() && literal[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < literal.size() && literal[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
        ++i;
        if (i < literal.size() && (literal[i] == '+' || literal[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == literal.size();
}

bool fitsInteger(std::string_view literal)
{
    std::int64_t value = 0;
    const auto [end, error]
            = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    return error == std::errc() && end == literal.data() + literal.size();
}

// The reader refuses well-formed numbers beyond the range of a double, such
// as 1e400. No field takes anything but a signed 64-bit integer, so every
// other number may stand in as 0.0 without changing the outcome.
std::string withPlainNumbers(std::string_view text)
{
    constexpr std::string_view numberCharacters = "0123456789+-.eE";
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (inString) {
            const std::size_t step = c == '\\' ? 2 : 1;
            inString = c != '"';
            out.append(text.substr(i, step));
            i += step;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = text.find_first_not_of(numberCharacters, i);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view literal = text.substr(i, end - i);
            out.append(isJsonNumber(literal) && !fitsInteger(literal) ? "0.0" : literal);
            i = end;
        } else {
            inString = c == '"';
            out += c;
            ++i;
        }
    }
    return out;
}

// Builds the tree of Value from the reader's events.
class TreeBuilder
{
public:
    using json = nlohmann::json;

    explicit TreeBuilder(detail::Value &root)
        : m_root(root)
    { }

    const std::string &failure() const { return m_failure; }
    bool numberOutOfRange() const { return m_numberOutOfRange; }

    bool null() { return place(detail::Value::Kind::Null), true; }
    bool boolean(bool value)
    {
        place(detail::Value::Kind::Boolean).boolean = value;
        return true;
    }
    bool number_integer(json::number_integer_t value)
    {
        place(detail::Value::Kind::Integer).integer = value;
        return true;
    }
    bool number_unsigned(json::number_unsigned_t value)
    {
        if (value > static_cast<json::number_unsigned_t>(INT64_MAX)) {
            place(detail::Value::Kind::Number);
            return true;
        }
        place(detail::Value::Kind::Integer).integer = static_cast<std::int64_t>(value);
        return true;
    }
    bool number_float(json::number_float_t, const std::string &)
    {
        place(detail::Value::Kind::Number);
        return true;
    }
    bool string(std::string &value)
    {
        place(detail::Value::Kind::String).text = std::move(value);
        return true;
    }
    bool binary(json::binary_t &) { return false; }
    bool start_object(std::size_t) { return open(detail::Value::Kind::Object); }
    bool key(std::string &key)
    {
        m_open.back()->keys.push_back(std::move(key));
        return true;
    }
    bool end_object() { return m_open.pop_back(), true; }
    bool start_array(std::size_t) { return open(detail::Value::Kind::Array); }
    bool end_array() { return m_open.pop_back(), true; }

    bool parse_error(std::size_t, const std::string &lastToken, const std::exception &error)
    {
        m_failure = describe(error.what(), lastToken);
        m_numberOutOfRange = dynamic_cast<const nlohmann::json::out_of_range *>(&error) != nullptr;
        return false;
    }

private:
    detail::Value &place(detail::Value::Kind kind)
    {
        detail::Value *value = &m_root;
        if (!m_open.empty())
            value = &m_open.back()->items.emplace_back();
        value->kind = kind;
        return *value;
    }

    // Ancestors stay put while a child is open: siblings are only added to a
    // parent after the child is closed, so the pointers in m_open stay valid.
    bool open(detail::Value::Kind kind)
    {
        if (m_open.size() >= detail::kMaxNestingDepth) {
            m_failure = "invalid JSON: nested deeper than "
                    + std::to_string(detail::kMaxNestingDepth) + " levels";
            return false;
        }
        m_open.push_back(&place(kind));
        return true;
    }

    // The reader's message without its prefix and without the offending
    // token, which may be as long as the input.
    static std::string describe(std::string_view message, const std::string &lastToken)
    {
        std::string text(message);
        const std::string quoted = "; last read: '" + lastToken + "'";
        if (const auto at = text.find(quoted); at != std::string::npos)
            text.erase(at, quoted.size());
        if (const auto at = text.find("] ");
            text.starts_with("[json.exception") && at != std::string::npos)
            text.erase(0, at + 2);
        return "invalid JSON: " + text;
    }

    detail::Value &m_root;
    std::vector<detail::Value *> m_open;
    std::string m_failure;
    bool m_numberOutOfRange = false;
};

std::string_view kindName(const detail::Value &value)
{
    switch (value.kind) {
    case detail::Value::Kind::Null:
        return "null";
    case detail::Value::Kind::Boolean:
        return "a boolean";
    case detail::Value::Kind::Integer:
    case detail::Value::Kind::Number:
        return "a number";
    case detail::Value::Kind::String:
        return "a string";
    case detail::Value::Kind::Array:
        return "an array";
    case detail::Value::Kind::Object:
        return "an object";
    }
    return "a value";
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// ASCII that JSON and HTML readers both take as it is.
constexpr bool isWrittenAsItself(unsigned char c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
}

// The same as a table: the escaping loop looks at every byte of every log line.
constexpr auto kWrittenAsItself = [] {
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < table.size(); ++c)
        table[c] = isWrittenAsItself(static_cast<unsigned char>(c));
    return table;
}();

bool writtenAsItself(unsigned char c)
{
    return kWrittenAsItself[c];
}

// Whether all eight bytes of the word are written as themselves; may say no
// for some that are, never yes for one that is not.
bool allWrittenAsItself(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    const auto hasZeroByte = [](std::uint64_t v) {
        return (v - ones) & ~v & highs;
    };
    const auto hasByte = [&](unsigned char b) {
        return hasZeroByte(word ^ (ones * b));
    };
    const std::uint64_t belowSpace = (word - ones * 0x20) & ~word & highs;
    return ((word & highs) | belowSpace | hasByte('"') | hasByte('\\') | hasByte('<') | hasByte('>')
            | hasByte('&'))
            == 0;
}

char *writeEscape(char *out, unsigned code)
{
    static constexpr char hex[] = "0123456789abcdef";
    *out++ = '\\';
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = hex[(code >> shift) & 0xF];
    return out;
}

} // namespace

std::string quote(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    appendQuoted(out, text);
    return out;
}

void appendQuoted(std::string &out, std::string_view text)
{
    const std::size_t start = out.size();
    out.resize(start + maxQuotedBytes(text.size()));
    char *const end = writeQuoted(out.data() + start, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char *writeQuoted(char *out, std::string_view text)
{
    const auto put = [&out](std::string_view bytes) {
        std::memcpy(out, bytes.data(), bytes.size());
        out += bytes.size();
    };
    *out++ = '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Most text is written as itself: such runs go in one piece, found
        // eight bytes at a time where possible.
        const std::size_t runStart = i;
        for (std::uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
            std::memcpy(&word, text.data() + i, sizeof word);
            if (!allWrittenAsItself(word))
                break;
        }
        while (i < text.size() && writtenAsItself(static_cast<unsigned char>(text[i])))
            ++i;
        put(text.substr(runStart, i - runStart));
        if (i == text.size())
            break;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '"':
                put("\\\"");
                break;
            case '\\':
                put("\\\\");
                break;
            case '\n':
                put("\\n");
                break;
            case '\r':
                put("\\r");
                break;
            case '\t':
                put("\\t");
                break;
            default: // the other control characters and "<" ">" "&"
                out = writeEscape(out, c);
            }
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            put(kReplacementEscape);
            ++i;
            continue;
        }
        // U+2028 and U+2029 end lines in some readers of JSON.
        const std::string_view sequence = text.substr(i, length);
        if (sequence == "\xE2\x80\xA8")
            put("\\u2028");
        else if (sequence == "\xE2\x80\xA9")
            put("\\u2029");
        else
            put(sequence);
        i += length;
    }
    *out++ = '"';
    return out;
}

namespace detail {

ErrorValue parse(std::string_view text, Value &root)
{
    // The reader would take a NUL byte for the end of the input and skip a
    // byte order mark; neither is white space.
    if (const auto at = text.find('\0'); at != std::string_view::npos)
        return Plain("invalid JSON: NUL byte at offset " + std::to_string(at));
    if (text.starts_with(kByteOrderMark))
        return Plain("invalid JSON: byte order mark before the value");

    const std::optional<std::string> repairedText = repaired(text);
    const std::string_view input = repairedText ? std::string_view(*repairedText) : text;
    try {
        TreeBuilder builder(root);
        if (nlohmann::json::sax_parse(input.data(), input.data() + input.size(), &builder))
            return {};
        if (!builder.numberOutOfRange())
            return Plain(builder.failure());
        root = Value();
        const std::string plain = withPlainNumbers(input);
        TreeBuilder again(root);
        if (nlohmann::json::sax_parse(plain.data(), plain.data() + plain.size(), &again))
            return {};
        return Plain(again.failure());
    } catch (const std::bad_alloc &) {
        return Plain("invalid JSON: too large to hold in memory");
    } catch (const std::exception &error) {
        return Plain(std::string("invalid JSON: ") + error.what());
    }
}

int matchField(const std::string_view *names, std::size_t count, std::string_view key)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i] == key)
            return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (equalsIgnoringAsciiCase(names[i], key))
            return static_cast<int>(i);
    }
    return -1;
}

void Mismatches::wrongKind(const Value &value, std::string_view expected)
{
    if (m_error)
        return;
    std::string path;
    for (const std::string_view field : m_path) {
        if (!path.empty())
            path += '.';
        path += field;
    }
    m_error = Plain("cannot decode " + std::string(kindName(value)) + " into the field \"" + path
                    + "\" (" + std::string(expected) + ")");
}

ErrorValue notAnObject(const Value &root)
{
    return Plain("cannot decode " + std::string(kindName(root)) + " into a record");
}

} // namespace detail

} // namespace impl::jsonrecord
