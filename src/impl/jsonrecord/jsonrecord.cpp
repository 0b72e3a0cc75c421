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
// wire conventions turn into U+FFFD instead. Calls replace(from, to, with)
// for every such repair of text, in order. Outside strings a repair cannot
// make invalid JSON valid, so the scan does not need to track strings, only
// to step over escapes whole (so that "\\ud800" stays an escaped backslash).
template<class Replace>
void forEachRepair(std::string_view text, Replace replace)
{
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
}

// The repaired text, or nothing when text needs no repair.
std::optional<std::string> repaired(std::string_view text)
{
    // Measured first, so that the copy is made once at its final size:
    // growing it would briefly hold it twice.
    std::size_t size = text.size();
    bool any = false;
    forEachRepair(text, [&](std::size_t from, std::size_t to, std::string_view with) {
        size += with.size() - (to - from);
        any = true;
    });
    if (!any)
        return std::nullopt;
    std::string out;
    out.reserve(size);
    std::size_t copied = 0;
    forEachRepair(text, [&](std::size_t from, std::size_t to, std::string_view with) {
        out.append(text, copied, from - copied);
        out.append(with);
        copied = to;
    });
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

// Strings longer than this are read by the codec itself, straight into the
// field that keeps them, or not at all when nothing keeps them: the reader
// would hold each one about three times over while reading it (its raw token,
// its text and the text's regrowth).
constexpr std::size_t kLongStringBytes = 4096;

// The strings of a document that were lifted out of it, each left behind as
// an empty string; ordinal counts every string of the document, keys included,
// in document order, which is the order in which the reader reports them.
struct LongStrings
{
    struct Lifted
    {
        std::size_t ordinal;
        std::string_view body; // between the quotation marks, escapes as written
    };
    std::string_view source; // the document with them
    std::string rest; // the document without them
    std::vector<Lifted> lifted;

    // The column of a place in rest (counted as the reader counts: characters
    // read on its line) within the document with the strings.
    std::size_t sourceColumn(std::size_t restRead) const
    {
        std::size_t read = restRead;
        for (const Lifted &string : lifted) {
            const auto at = static_cast<std::size_t>(string.body.data() - source.data());
            if (at - (read - restRead) >= restRead)
                break;
            read += string.body.size();
        }
        const std::size_t lineStart = source.rfind('\n', read - 1);
        return lineStart == std::string_view::npos ? read : read - lineStart - 1;
    }
};

bool isHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether the reader would take body (between the quotation marks) as the
// content of a string once its UTF-8 and its surrogate escapes are repaired.
bool isStringBody(std::string_view body)
{
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (c < 0x20)
            return false;
        if (c != '\\')
            continue;
        if (++i >= body.size())
            return false;
        if (body[i] == 'u') {
            if (unicodeEscapeAt(body, i - 1) < 0)
                return false;
            i += 4;
        } else if (std::string_view("\"\\/bfnrt").find(body[i]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

void appendUtf8(std::string &out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Hands out the text of a body that isStringBody accepted, piece by piece,
// with the repairs of forEachRepair: an unpaired surrogate escape and each
// byte that starts no UTF-8 sequence become U+FFFD.
template<class Put>
void forEachPiece(std::string_view body, Put put)
{
    std::string code;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\') {
            const std::size_t length = utf8SequenceLength(body, i);
            if (length == 0) {
                put(kReplacementUtf8);
            } else {
                put(body.substr(i, length));
                i += length - 1;
            }
            continue;
        }
        const char escape = body[++i];
        if (escape == 'u') {
            const int unit = unicodeEscapeAt(body, i - 1);
            i += 4;
            std::uint32_t value = static_cast<std::uint32_t>(unit);
            if (isHighSurrogate(unit) && isLowSurrogate(unicodeEscapeAt(body, i + 1))) {
                const auto low = static_cast<std::uint32_t>(unicodeEscapeAt(body, i + 1));
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
                value = 0xFFFD;
            }
            code.clear();
            appendUtf8(code, value);
            put(code);
            continue;
        }
        constexpr std::string_view from = "bfnrt", to = "\b\f\n\r\t";
        const std::size_t at = from.find(escape);
        const char unescapedChar = at == std::string_view::npos ? escape : to[at];
        put(std::string_view(&unescapedChar, 1));
    }
}

// The text of a body that isStringBody accepted, made at its final size:
// growing it would briefly hold it twice.
std::string unescaped(std::string_view body)
{
    std::size_t size = 0;
    forEachPiece(body, [&size](std::string_view piece) { size += piece.size(); });
    std::string out;
    out.reserve(size);
    forEachPiece(body, [&out](std::string_view piece) { out.append(piece); });
    return out;
}

// Whether the reader would refuse text for its UTF-8.
bool hasInvalidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x80)
            continue;
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            return true;
        i += length - 1;
    }
    return false;
}

// The document with its long strings, and those whose UTF-8 needs repair,
// lifted out as received, or nothing when it has none or when its strings
// cannot be told apart (an unterminated or malformed string, left to the
// reader to report). Lifted strings are repaired one at a time as they are
// read: repairing the whole document first would hold it up to three times
// over beside the texts taken from it.
std::optional<LongStrings> liftLongStrings(std::string_view text)
{
    LongStrings result;
    std::size_t liftedBytes = 0;
    std::size_t ordinal = 0;
    for (std::size_t i = text.find('"'); i != std::string_view::npos;
         i = text.find('"', i), ++ordinal) {
        std::size_t end = i + 1;
        while (end < text.size() && text[end] != '"')
            end += text[end] == '\\' ? 2 : 1;
        if (end >= text.size())
            return std::nullopt;
        const std::string_view body = text.substr(i + 1, end - i - 1);
        if (body.size() > kLongStringBytes || hasInvalidUtf8(body)) {
            if (!isStringBody(body))
                return std::nullopt;
            result.lifted.push_back({ordinal, body});
            liftedBytes += body.size();
        }
        i = end + 1;
    }
    if (result.lifted.empty())
        return std::nullopt;
    result.source = text;
    // Made at its final size: growing it would briefly hold it twice.
    result.rest.reserve(text.size() - liftedBytes);
    const char *copied = text.data();
    for (const LongStrings::Lifted &string : result.lifted) {
        // Up to the body, its opening quotation mark included; the closing
        // one starts the next run.
        result.rest.append(copied, string.body.data());
        copied = string.body.data() + string.body.size();
    }
    result.rest.append(copied, text.data() + text.size());
    return result;
}

// Builds the tree of Value from the reader's events, keeping only what the
// shape looks at: values under unknown keys are dropped as they pass, and a
// container where its shape wants something else keeps only its kind.
class TreeBuilder
{
public:
    using json = nlohmann::json;
    using Kind = detail::Value::Kind;
    using Shape = detail::Shape;

    TreeBuilder(const Shape &shape, detail::Value &root, const LongStrings *longStrings)
        : m_shape(shape)
        , m_root(root)
        , m_longStrings(longStrings)
    { }

    const std::string &failure() const { return m_failure; }
    bool numberOutOfRange() const { return m_numberOutOfRange; }

    bool null() { return place(Kind::Null), withinBudget(); }
    bool boolean(bool value)
    {
        if (detail::Value *placed = place(Kind::Boolean))
            placed->boolean = value;
        return withinBudget();
    }
    bool number_integer(json::number_integer_t value)
    {
        if (detail::Value *placed = place(Kind::Integer))
            placed->integer = value;
        return withinBudget();
    }
    bool number_unsigned(json::number_unsigned_t value)
    {
        if (value > static_cast<json::number_unsigned_t>(INT64_MAX)) {
            place(Kind::Number);
            return withinBudget();
        }
        if (detail::Value *placed = place(Kind::Integer))
            placed->integer = static_cast<std::int64_t>(value);
        return withinBudget();
    }
    bool number_float(json::number_float_t, const std::string &)
    {
        place(Kind::Number);
        return withinBudget();
    }
    bool string(std::string &value)
    {
        const std::string_view lifted = liftedBody();
        if (detail::Value *placed = place(Kind::String))
            placed->text = lifted.data() ? unescaped(lifted) : std::move(value);
        return withinBudget();
    }
    bool binary(json::binary_t &) { return false; }
    bool start_object(std::size_t) { return open(Kind::Object, Shape::Kind::Record); }
    bool key(std::string &key)
    {
        // A lifted key is far longer than any field name, or holds U+FFFD once
        // repaired, which no field name does: it matches none.
        const bool lifted = liftedBody().data() != nullptr;
        if (m_skipped > 0 || lifted)
            return m_keyShape = nullptr, true;
        const Open &object = m_open.back();
        const int index = detail::matchField(object.shape->names, object.shape->count, key);
        m_keyShape = index < 0 ? nullptr : object.shape->fields[index];
        if (index >= 0)
            object.value->keys.push_back(std::move(key));
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Kind::Array, Shape::Kind::List); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t read, const std::string &lastToken, const std::exception &error)
    {
        m_failure = describe(error.what(), lastToken);
        if (m_longStrings && read > 0)
            replaceColumn(m_failure, m_longStrings->sourceColumn(read));
        m_numberOutOfRange = dynamic_cast<const nlohmann::json::out_of_range *>(&error) != nullptr;
        return false;
    }

private:
    struct Open
    {
        detail::Value *value;
        const Shape *shape;
    };

    // The body of the string just reported when it was lifted out of the
    // document (the reader then saw an empty string); a null view otherwise.
    std::string_view liftedBody()
    {
        const std::size_t ordinal = m_strings++;
        if (!m_longStrings || m_nextLifted >= m_longStrings->lifted.size()
            || m_longStrings->lifted[m_nextLifted].ordinal != ordinal)
            return {};
        return m_longStrings->lifted[m_nextLifted++].body;
    }

    // The shape of the value that comes next, or nullptr when it is dropped.
    const Shape *nextShape() const
    {
        if (m_open.empty())
            return &m_shape;
        const Open &parent = m_open.back();
        return parent.value->kind == Kind::Array ? parent.shape->element : m_keyShape;
    }

    // The value the event fills, or nullptr when it is dropped.
    detail::Value *place(Kind kind, const Shape **shape = nullptr)
    {
        if (m_skipped > 0)
            return nullptr;
        const Shape *next = nextShape();
        if (shape)
            *shape = next;
        if (!next)
            return nullptr;
        if (++m_kept > detail::kMaxKeptValues) {
            m_failure = "cannot decode: more than " + std::to_string(detail::kMaxKeptValues)
                    + " values for the record's fields";
            return nullptr;
        }
        detail::Value *value = &m_root;
        if (!m_open.empty())
            value = &m_open.back().value->items.emplace_back();
        value->kind = kind;
        return value;
    }

    // Ancestors stay put while a child is open: siblings are only added to a
    // parent after the child is closed, so the pointers in m_open stay valid.
    bool open(Kind kind, Shape::Kind wanted)
    {
        if (m_open.size() + m_skipped >= detail::kMaxNestingDepth) {
            m_failure = "invalid JSON: nested deeper than "
                    + std::to_string(detail::kMaxNestingDepth) + " levels";
            return false;
        }
        const Shape *shape = nullptr;
        detail::Value *value = place(kind, &shape);
        if (!withinBudget())
            return false;
        if (value && shape->kind == wanted)
            m_open.push_back({value, shape});
        else
            ++m_skipped;
        return true;
    }

    bool withinBudget() const { return m_kept <= detail::kMaxKeptValues; }

    bool close()
    {
        if (m_skipped > 0)
            --m_skipped;
        else
            m_open.pop_back();
        return true;
    }

    // The reader names the place of a failure as "line L, column C" of what
    // it read; the column is made that of the document as received.
    static void replaceColumn(std::string &message, std::size_t column)
    {
        constexpr std::string_view label = ", column ";
        const std::size_t at = message.find(label);
        if (at == std::string::npos)
            return;
        const std::size_t from = at + label.size();
        const std::size_t to = message.find_first_not_of("0123456789", from);
        message.replace(from, to - from, std::to_string(column));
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

    const Shape &m_shape;
    detail::Value &m_root;
    const LongStrings *m_longStrings;
    std::size_t m_strings = 0; // reported so far, keys included
    std::size_t m_nextLifted = 0;
    std::vector<Open> m_open;
    // Containers entered whose contents are dropped, innermost included.
    std::size_t m_skipped = 0;
    std::size_t m_kept = 0; // values placed in the tree
    const Shape *m_keyShape = nullptr;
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

namespace {

// Reads input into root; when the reader refuses a number beyond a double,
// reads it again with every such number as 0.0.
ErrorValue read(std::string_view input, const Shape &shape, Value &root,
                const LongStrings *longStrings)
{
    TreeBuilder builder(shape, root, longStrings);
    if (nlohmann::json::sax_parse(input.data(), input.data() + input.size(), &builder))
        return {};
    if (!builder.numberOutOfRange())
        return Plain(builder.failure());
    root = Value();
    const std::string plain = withPlainNumbers(input);
    TreeBuilder again(shape, root, longStrings);
    if (nlohmann::json::sax_parse(plain.data(), plain.data() + plain.size(), &again))
        return {};
    return Plain(again.failure());
}

} // namespace

ErrorValue parse(std::string_view text, const Shape &shape, Value &root)
{
    // The reader would take a NUL byte for the end of the input and skip a
    // byte order mark; neither is white space.
    if (const auto at = text.find('\0'); at != std::string_view::npos)
        return Plain("invalid JSON: NUL byte at offset " + std::to_string(at));
    if (text.starts_with(kByteOrderMark))
        return Plain("invalid JSON: byte order mark before the value");

    try {
        if (std::optional<LongStrings> lifted = liftLongStrings(text)) {
            // What is left to repair in the rest: surrogate escapes of short
            // strings, which keep their length, and bytes outside strings.
            if (std::optional<std::string> repairedRest = repaired(lifted->rest))
                lifted->rest = std::move(*repairedRest);
            return read(lifted->rest, shape, root, &*lifted);
        }
        const std::optional<std::string> repairedText = repaired(text);
        return read(repairedText ? std::string_view(*repairedText) : text, shape, root, nullptr);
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
