/*
 * Pins down how the jsonrecord codec turns C++ records into compact JSON text and back. The
 * records under test describe themselves through a static jsonFields tuple, which Encode walks to
 * write members and Decode uses to match keys. String quoting is checked first, then encoding,
 * then decoding through one parameterized check that compares both the error and the resulting
 * record. The later tests cover error wording, the nesting and value-count caps, and long strings.
 * Two kinds of failure run through the cases: a value of the wrong kind leaves the rest of the
 * record decoded, while malformed or over-limit input leaves a fresh record untouched.
 */
#include "impl/jsonrecord/jsonrecord.h"

#include "cairnworks/errors/errors.h"
#include "cairnworks/errors/string_type.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace jsonrecord = impl::jsonrecord;
using cairnworks::errors::ErrorValue;
using testing::HasSubstr;

namespace {

using Label = cairnworks::errors::StringType<struct LabelTag>;

// Serves both as a nested record and as a list element, so one type exercises recursion into a
// record from either place.
struct Folder
{
    std::string Code;
    std::string Path;

    friend bool operator==(const Folder &, const Folder &) = default;
    // Pairs a wire key with a pointer to the member that holds it. The codec sees only what is
    // listed here: a member left out would be neither written nor filled.
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonrecord::field("Code", &Folder::Code),
                          jsonrecord::field("Path", &Folder::Path)};
    }
};

// One field of every supported kind, declared out of alphabetical order.
struct Sample
{
    // A distinct string type rather than std::string, to show that such wrappers travel as
    // ordinary JSON text.
    Label Name;
    std::string Text;
    bool Flag = false;
    std::int64_t Count = 0;
    // Absent and empty differ here: an unset value is written as null, an engaged empty string as
    // "". Plain texts have no such distinction.
    std::optional<std::string> Error;
    // An empty list is written as null, and null decodes to an empty list, so the two forms stand
    // for the same value.
    std::vector<std::string> List;
    std::vector<Folder> Folders;
    Folder Nested;

    // Defaulted equality compares member by member, so a decode case notices a field that was
    // filled by mistake as well as one that was missed.
    friend bool operator==(const Sample &, const Sample &) = default;
    static constexpr auto jsonFields()
    {
        // The tuple order is the order of keys in the encoded text. Name comes before Text and
        // Count after Flag, so output sorted by key would not match the expected strings.
        return std::tuple{jsonrecord::field("Name", &Sample::Name),
                          jsonrecord::field("Text", &Sample::Text),
                          jsonrecord::field("Flag", &Sample::Flag),
                          jsonrecord::field("Count", &Sample::Count),
                          jsonrecord::field("Error", &Sample::Error),
                          jsonrecord::field("List", &Sample::List),
                          jsonrecord::field("Folders", &Sample::Folders),
                          jsonrecord::field("Nested", &Sample::Nested)};
    }
};

// Two fields whose names differ only in letter case.
struct Cased
{
    // Declaration order matters: a key such as "VALUE", which equals neither name exactly, goes to
    // this first member.
    std::string Value;
    std::string value;

    friend bool operator==(const Cased &, const Cased &) = default;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonrecord::field("Value", &Cased::Value),
                          jsonrecord::field("value", &Cased::value)};
    }
};

// GoogleTest finds this by argument-dependent lookup and prints a mismatching record as JSON
// instead of raw bytes. It must stay in the namespace of Sample to be found.
void PrintTo(const Sample &s, std::ostream *os)
{
    *os << jsonrecord::Encode(s);
}

// Starts from a default Sample and lets the callback change it, so an expected record states only
// the fields that the input should have altered.
Sample sampleWith(auto &&fill)
{
    Sample s;
    fill(s);
    return s;
}

} // namespace

TEST(JsonRecordQuote, EscapesWhatTheWireConventionsRequire)
{
    struct Case
    {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
            {"", R"("")"},
            {"plain text", R"("plain text")"},
            {"say \"hi\"", R"("say \"hi\"")"},
            {"C:\\Docs", R"("C:\\Docs")"},
            {"a\nb\rc\td", R"("a\nb\rc\td")"},
            {std::string("\0\x01\x1f\x7f", 4),
             R"("\u0000\u0001\u001f)"
             "\x7f\""},
            {"\b\f", R"("\u0008\u000c")"},
            {"C:/Docs & Files <x>", R"("C:/Docs \u0026 Files \u003cx\u003e")"},
            {"line\u2028para\u2029end", R"("line\u2028para\u2029end")"},
            {"Configurações 日本 😀", "\"Configurações 日本 😀\""},
            {"a\xff"
             "b",
             R"("a\ufffdb")"},
            {"\xc3", R"("\ufffd")"}, // truncated sequence
            {"\xe2\x82"
             "x",
             R"("\ufffd\ufffdx")"}, // each bad byte on its own
            {"\xc0\xaf", R"("\ufffd\ufffd")"}, // overlong "/"
            {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"}, // encoded surrogate
            {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"}, // above U+10FFFF
    };
    for (const Case &c : cases)
        EXPECT_EQ(jsonrecord::quote(c.input), c.expected) << "input: " << c.input;
}

TEST(JsonRecordQuote, EscapesTheSameAtEveryPlaceInALongText)
{
    // Long plain stretches are copied in whole words: a character needing an
    // escape must be caught at any offset within them.
    constexpr std::size_t length = 19;
    // Mixes characters that need an escape with two that do not, 0x7f and the two-byte é, plus an
    // invalid byte and a three-byte separator. A scan that stops too eagerly or too late shows up
    // in either group.
    const std::string specials[] = {"\"",   "\\",   "<",    ">",        "&",    "\n",
                                    "\x01", "\x1f", "\x7f", "\xc3\xa9", "\xff", "\xe2\x80\xa8"};
    for (const std::string &special : specials) {
        const std::string alone = jsonrecord::quote(special);
        const std::string escaped = alone.substr(1, alone.size() - 2);
        // Offsets run from 0 to 19 inclusive, so the special also stands first and last. With
        // 8-byte words, every position within a word is met at least twice.
        for (std::size_t at = 0; at <= length; ++at) {
            const std::string before(at, 'a'), after(length - at, 'b');
            // Begins non-empty because appendQuoted must add to the existing text; the leading x
            // has to survive in the result.
            std::string appended = "x";
            jsonrecord::appendQuoted(appended, before + special + after);
            EXPECT_EQ(appended, "x\"" + before + escaped + after + "\"")
                    << "offset " << at << " of " << alone;
        }
    }
}

TEST(JsonRecordEncode, WritesCompactJsonInDeclarationOrder)
{
    Sample full;
    full.Name = Label("GET_CLIENT_STATUS_CMD");
    full.Text = "a<b";
    full.Flag = true;
    // Written as a subtraction because 9223372036854775808 does not fit a long long, and the minus
    // sign is not part of the literal.
    full.Count = -9223372036854775807LL - 1;
    // Engages the optional with an empty text, which must come out as "" and not as null.
    full.Error = "";
    full.List = {"x", "y"};
    // The slash in "C:/A" is expected unescaped, and the empty Code of the second element stays ""
    // because only optionals and lists turn into null.
    full.Folders = {{"NO_VALID_FOLDER", "C:/A"}, {"", "B"}};
    full.Nested = {"c", "p"};
    EXPECT_EQ(jsonrecord::Encode(full),
              R"({"Name":"GET_CLIENT_STATUS_CMD","Text":"a\u003cb","Flag":true,)"
              R"("Count":-9223372036854775808,"Error":"","List":["x","y"],)"
              R"("Folders":[{"Code":"NO_VALID_FOLDER","Path":"C:/A"},{"Code":"","Path":"B"}],)"
              R"("Nested":{"Code":"c","Path":"p"}})");

    // Empty lists and an absent optional text are null.
    EXPECT_EQ(jsonrecord::Encode(Sample{}),
              R"({"Name":"","Text":"","Flag":false,"Count":0,"Error":null,"List":null,)"
              R"("Folders":null,"Nested":{"Code":"","Path":""}})");
}

TEST(JsonRecordEncode, DecodesBackToTheSameRecord)
{
    Sample s;
    s.Name = Label("ŋame");
    // Combines characters that the encoder escapes with ones it copies, so the round trip needs
    // the decoder to undo every escape used here and leave the raw UTF-8 alone.
    s.Text = "\"\\/\n\x01<>&\u2028\u2029é😀";
    s.Count = 9223372036854775807LL;
    s.Error = "err";
    s.List = {"", "C:\\Docs"};
    s.Folders = {{"x", "y"}};
    s.Nested = {"&", "<"};
    Sample back;
    // An ErrorValue is true when it holds an error, so EXPECT_FALSE means that decoding succeeded.
    EXPECT_FALSE(jsonrecord::Decode(jsonrecord::Encode(s), back));
    EXPECT_EQ(back, s);
}

// One decoding scenario. The expected record is compared even when fails is set, which lets a case
// state exactly what remains after an error.
struct DecodeCase
{
    const char *what;
    std::string input;
    Sample expected;
    bool fails;
};

// Shows a case by its description, which keeps long or binary inputs out of the test output.
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.what;
}

// Needs no state of its own; it only ties the suites instantiated below to the parameterized
// check.
class JsonRecordDecode : public testing::TestWithParam<DecodeCase>
{ };

TEST_P(JsonRecordDecode, FillsTheRecordByTheReplyRules)
{
    const DecodeCase &c = GetParam();
    // Starts from the default state, so any field that the input does not set must still equal its
    // default in the expected record.
    Sample record;
    const ErrorValue err = jsonrecord::Decode(c.input, record);
    EXPECT_EQ(bool(err), c.fails) << err.text();
    // Checked regardless of the outcome. After {"Text":1,"Flag":true} the error is set, yet Flag
    // must be true; after truncated input the record must still equal Sample{}.
    EXPECT_EQ(record, c.expected);
    // Decoding failures are plain errors: no code for GetCode to find.
    EXPECT_TRUE(cairnworks::errors::GetCode(err).empty());
}

// Key matching and repetition. Keys act in document order, so a later "text" replaces an earlier
// "Text". A repeated nested record is merged rather than reset: {"Code":"c"} followed by
// {"Path":"p"} leaves both set. "Textual" shows that a shared prefix is not a match, and 1e400 is
// harmless where no field receives it.
INSTANTIATE_TEST_SUITE_P(
        Keys, JsonRecordDecode,
        testing::Values(
                DecodeCase{"every kind filled",
                           R"({"Name":"N","Text":"t","Flag":true,"Count":-3,"Error":"e",)"
                           R"("List":["a","b"],"Folders":[{"Code":"c","Path":"p"}],)"
                           R"("Nested":{"Code":"nc","Path":"np"}})",
                           sampleWith([](Sample &s) {
                               s.Name = Label("N");
                               s.Text = "t";
                               s.Flag = true;
                               s.Count = -3;
                               s.Error = "e";
                               s.List = {"a", "b"};
                               s.Folders = {{"c", "p"}};
                               s.Nested = {"nc", "np"};
                           }),
                           false},
                DecodeCase{
                        "keys in any letter case",
                        R"({"name":"N","TEXT":"t","fLaG":true,"nested":{"code":"c","PATH":"p"}})",
                        sampleWith([](Sample &s) {
                            s.Name = Label("N");
                            s.Text = "t";
                            s.Flag = true;
                            s.Nested = {"c", "p"};
                        }),
                        false},
                DecodeCase{"later duplicate wins, also across letter case",
                           R"({"Text":"first","text":"second","Count":1,"Count":2})",
                           sampleWith([](Sample &s) {
                               s.Text = "second";
                               s.Count = 2;
                           }),
                           false},
                DecodeCase{"duplicate nested record applies its keys in turn",
                           R"({"Nested":{"Code":"c"},"Nested":{"Path":"p"}})",
                           sampleWith([](Sample &s) {
                               s.Nested = {"c", "p"};
                           }),
                           false},
                DecodeCase{"unknown keys ignored whatever their values",
                           R"({"Other":[1,{"x":[null,1e400]}],"Text":"t","Textual":1.5,"":{}})",
                           sampleWith([](Sample &s) { s.Text = "t"; }), false},
                DecodeCase{"white space around the object, CR LF at the end",
                           " \t\r\n{ \"Text\" : \"t\" }\r\n",
                           sampleWith([](Sample &s) { s.Text = "t"; }), false},
                DecodeCase{"empty object", "{}", Sample{}, false}));

// Null is not an error: it clears lists and optionals but leaves texts, flags, integers and nested
// records as they were. A wrong kind does set the error, yet decoding goes on with the remaining
// fields.
INSTANTIATE_TEST_SUITE_P(
        NullAndWrongKinds, JsonRecordDecode,
        testing::Values(
                DecodeCase{"null for every kind leaves it empty",
                           R"({"Name":null,"Text":null,"Flag":null,"Count":null,"Error":null,)"
                           R"("List":null,"Folders":null,"Nested":null})",
                           Sample{}, false},
                DecodeCase{
                        "null after a value: lists empty, optional absent, others kept",
                        R"({"Text":"t","Text":null,"Error":"e","Error":null,"List":["a"],"List":null})",
                        sampleWith([](Sample &s) { s.Text = "t"; }), false},
                DecodeCase{"null elements of lists are empty elements",
                           R"({"List":[null,"a"],"Folders":[null]})", sampleWith([](Sample &s) {
                               s.List = {"", "a"};
                               s.Folders = {Folder{}};
                           }),
                           false},
                DecodeCase{"number for a text, the rest still decoded", R"({"Text":1,"Flag":true})",
                           sampleWith([](Sample &s) { s.Flag = true; }), true},
                DecodeCase{"text for a flag", R"({"Flag":"true","Text":"t"})",
                           sampleWith([](Sample &s) { s.Text = "t"; }), true},
                DecodeCase{"text for an integer", R"({"Count":"1"})", Sample{}, true},
                DecodeCase{"number for a string type", R"({"Name":1})", Sample{}, true},
                DecodeCase{"flag for an optional text", R"({"Error":false})", Sample{}, true},
                DecodeCase{"object for a list", R"({"List":{},"Text":"t"})",
                           sampleWith([](Sample &s) { s.Text = "t"; }), true},
                DecodeCase{"array for a record", R"({"Nested":[],"Text":"t"})",
                           sampleWith([](Sample &s) { s.Text = "t"; }), true},
                DecodeCase{"wrong element kept empty, other elements decoded",
                           R"({"List":["a",1,"b"]})", sampleWith([](Sample &s) {
                               // The wrong element keeps its place as an empty text, so the
                               // elements after it do not shift: "b" stays at index 2.
                               s.List = {"a", "", "b"};
                           }),
                           true},
                DecodeCase{"wrong kind inside records of a list",
                           R"({"Folders":[{"code":"c","Path":"p"},7,{"Code":1,"Path":"q"}]})",
                           sampleWith([](Sample &s) {
                               // The number 7 yields an empty Folder in the middle, and the wrong
                               // Code in the last element does not stop its Path from being
                               // filled.
                               s.Folders = {{"c", "p"}, {}, {"", "q"}};
                           }),
                           true},
                DecodeCase{"wrong kind after a value keeps that value", R"({"Text":"t","Text":2})",
                           sampleWith([](Sample &s) { s.Text = "t"; }), true}));

// An integer field takes only literals without fraction or exponent that fit 64 signed bits, so
// 1.0 and 1e2 fail although their values are whole. A number too large for a double counts as a
// wrong kind, not as bad syntax: after "Count":-1e400 the Text is still filled. Bad syntax such as
// 01 fails even under an unknown key.
INSTANTIATE_TEST_SUITE_P(
        Integers, JsonRecordDecode,
        testing::Values(
                DecodeCase{"largest", R"({"Count":9223372036854775807})",
                           sampleWith([](Sample &s) { s.Count = 9223372036854775807LL; }), false},
                DecodeCase{"smallest", R"({"Count":-9223372036854775808})",
                           sampleWith([](Sample &s) { s.Count = -9223372036854775807LL - 1; }),
                           false},
                DecodeCase{"minus zero", R"({"Count":-0})", Sample{}, false},
                DecodeCase{"fraction", R"({"Count":1.5})", Sample{}, true},
                DecodeCase{"whole fraction", R"({"Count":1.0})", Sample{}, true},
                DecodeCase{"exponent", R"({"Count":1e2})", Sample{}, true},
                DecodeCase{"2^63", R"({"Count":9223372036854775808})", Sample{}, true},
                DecodeCase{"below -2^63", R"({"Count":-9223372036854775809})", Sample{}, true},
                DecodeCase{"beyond 64 bits", R"({"Count":123456789012345678901234567890})",
                           Sample{}, true},
                DecodeCase{"beyond the range of a double", R"({"Count":-1e400,"Text":"1e400"})",
                           sampleWith([](Sample &s) { s.Text = "1e400"; }), true},
                DecodeCase{"huge numbers under unknown keys",
                           R"({"A":-)" + std::string(400, '9') + R"(,"B":[1E+999],"Count":7})",
                           sampleWith([](Sample &s) { s.Count = 7; }), false},
                DecodeCase{"malformed number next to a huge one", R"({"A":1e400,"B":01})", Sample{},
                           true}));

// Only an object or null is accepted at the top, and null leaves the record as it was. Malformed
// text fails as a whole: in the truncated case Text was complete before the break, yet it must not
// appear in the record. The NUL case passes length 14, which is the 12 characters of the object,
// the NUL and the x, so that the decoder sees what follows the NUL.
INSTANTIATE_TEST_SUITE_P(
        TopLevel, JsonRecordDecode,
        testing::Values(
                DecodeCase{"null", "null", Sample{}, false},
                DecodeCase{"null with white space", " null\r\n", Sample{}, false},
                DecodeCase{"array", R"([{"Text":"t"}])", Sample{}, true},
                DecodeCase{"string", R"("Text")", Sample{}, true},
                DecodeCase{"number", "1", Sample{}, true},
                DecodeCase{"boolean", "true", Sample{}, true},
                DecodeCase{"empty text", "", Sample{}, true},
                DecodeCase{"only white space", " \r\n", Sample{}, true},
                DecodeCase{"truncated", R"({"Text":"t","Flag":tr)", Sample{}, true},
                DecodeCase{"trailing garbage", R"({"Text":"t"} x)", Sample{}, true},
                DecodeCase{"two objects", R"({"Text":"t"}{"Text":"u"})", Sample{}, true},
                DecodeCase{"two objects on two lines", "{\"Text\":\"t\"}\n{}\n", Sample{}, true},
                DecodeCase{"trailing comma", R"({"Text":"t",})", Sample{}, true},
                DecodeCase{"single quotes", R"({'Text':'t'})", Sample{}, true},
                DecodeCase{"comment", R"({"Text":"t"} // c)", Sample{}, true},
                DecodeCase{"NUL byte after the object", std::string("{\"Text\":\"t\"}\0x", 14),
                           Sample{}, true},
                DecodeCase{"byte order mark", "\xEF\xBB\xBF{\"Text\":\"t\"}", Sample{}, true},
                DecodeCase{"raw control character in a string", "{\"Text\":\"a\x01\"}", Sample{},
                           true}));

// Bad encoding inside a string is repaired, with one U+FFFD per invalid byte or unpaired
// surrogate, and is not an error. The damaged key "Te\xffxt" is simply unknown. Outside strings
// the same byte is a syntax error.
INSTANTIATE_TEST_SUITE_P(
        Unicode, JsonRecordDecode,
        testing::Values(
                DecodeCase{"escapes decoded",
                           R"({"Text":"\"\\\/\b\f\n\r\t\u0041\u00e9\ud83d\ude00\u2028"})",
                           sampleWith([](Sample &s) { s.Text = "\"\\/\b\f\n\r\tAé😀\u2028"; }),
                           false},
                DecodeCase{"invalid UTF-8 in a string becomes U+FFFD",
                           "{\"Text\":\"a\xff"
                           "b\xe2\x82\"}",
                           sampleWith([](Sample &s) { s.Text = "a\uFFFDb\uFFFD\uFFFD"; }), false},
                DecodeCase{"unpaired surrogate escapes become U+FFFD",
                           R"({"Text":"\ud800|\udc00|\ud800\u0041|\uDBFF\uDBFF"})",
                           sampleWith([](Sample &s) {
                               s.Text = "\uFFFD|\uFFFD|\uFFFDA|\uFFFD\uFFFD";
                           }),
                           false},
                DecodeCase{"an escaped backslash before u is no escape", R"({"Text":"\\ud800"})",
                           sampleWith([](Sample &s) { s.Text = "\\ud800"; }), false},
                DecodeCase{"invalid UTF-8 in a key", "{\"Te\xffxt\":\"t\",\"Text\":\"u\"}",
                           sampleWith([](Sample &s) { s.Text = "u"; }), false},
                DecodeCase{"invalid UTF-8 outside strings", "{\"Text\":\"t\"}\xff", Sample{},
                           true}));

TEST(JsonRecordDecodeFields, ExactNamePreferredOverCaseInsensitiveMatch)
{
    struct Case
    {
        std::string input;
        Cased expected;
    };
    // The first input would leave value empty if case-insensitive matching came first, since both
    // keys would land in Value. In the third, "vALUE" falls back to Value while "value" finds its
    // exact field.
    const Case cases[] = {
            {R"({"value":"b","Value":"a"})", {"a", "b"}},
            {R"({"VALUE":"a"})", {"a", ""}},
            {R"({"vALUE":"a","value":"b"})", {"a", "b"}},
    };
    for (const Case &c : cases) {
        Cased record;
        EXPECT_FALSE(jsonrecord::Decode(c.input, record)) << c.input;
        EXPECT_EQ(record, c.expected) << c.input;
    }
}

TEST(JsonRecordDecodeErrors, SayWhatWentWrongAndWhere)
{
    struct Case
    {
        std::string input;
        // Fragments that must occur somewhere in the message, so the full wording can change
        // without breaking the test.
        std::vector<std::string> mentions;
    };
    // For a wrong kind the message names the kind found, the dotted path and the kind wanted.
    // Paths through a list carry no index: the first Folder's Code is reported as Folders.Code.
    const Case cases[] = {
            {R"({"Nested":{"Path":true}})", {"boolean", "Nested.Path", "text"}},
            {R"({"Folders":[{"Code":[]}],"Count":1.5})", {"array", "Folders.Code"}},
            {R"({"Count":1e2})", {"number", "Count", "integer"}},
            {"[]", {"array", "record"}},
            {R"({"Text":"t"} x)", {"invalid JSON", "column"}},
            {"", {"invalid JSON", "end of input"}},
    };
    for (const Case &c : cases) {
        Sample record;
        // Keeps its own string, because the error is a temporary that is gone after this
        // statement.
        const std::string text = jsonrecord::Decode(c.input, record).text();
        for (const std::string &word : c.mentions)
            EXPECT_THAT(text, HasSubstr(word)) << c.input;
    }
}

TEST(JsonRecordDecodeLimits, DeepNestingFailsCleanly)
{
    const std::size_t cap = jsonrecord::detail::kMaxNestingDepth;
    // Depth 3 gives {"Other":[[]]}. The key is unknown, so this also shows that skipped values
    // count towards the depth limit. A depth of at least 1 is required, as depth - 1 is unsigned.
    const auto nested = [](std::size_t depth) {
        // depth levels in all: the record's object and depth - 1 arrays inside it
        return "{\"Other\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    Sample record;
    EXPECT_FALSE(jsonrecord::Decode(nested(cap), record));

    const ErrorValue err = jsonrecord::Decode(nested(cap + 1), record);
    ASSERT_TRUE(err);
    EXPECT_THAT(err.text(), HasSubstr("nested deeper than"));

    // Far beyond the cap, opened and never closed, or a chain of objects.
    EXPECT_TRUE(jsonrecord::Decode(std::string(1'000'000, '['), record));
    // Repeats a known key, so the decoder is led down through a field it wants to fill, unlike the
    // arrays above, which stand at the top level.
    std::string objects;
    for (int i = 0; i < 100'000; ++i)
        objects += "{\"Nested\":";
    EXPECT_TRUE(jsonrecord::Decode(objects, record));
    // The same record went through every call above, and neither the accepted document nor the
    // refused ones may have changed it.
    EXPECT_EQ(record, Sample{});
}

TEST(JsonRecordDecodeLimits, TooManyKeptValuesFailWholeLikeMalformedInput)
{
    const std::size_t cap = jsonrecord::detail::kMaxKeptValues;
    // count values the decoder keeps: the record's object, one member of a
    // known name, and count - 2 elements of its list (or repeated members).
    const auto repeated
            = [](std::string head, std::string item, std::size_t times, std::string tail) {
                  // Joins the items with commas: with "null" three times, the list head and its
                  // tail, the result is {"List":[null,null,null]}.
                  for (std::size_t i = 0; i < times; ++i)
                      head += (i > 0 ? "," : "") + item;
                  return head + tail;
              };
    // Each pair differs by a single item. In the list cases the object and the list use 2 of the
    // cap, leaving cap - 2 elements; with repeated members only the object is counted first,
    // leaving cap - 1. Repeats count although each one overwrites the last.
    struct Case
    {
        const char *what;
        std::string atCap;
        std::string pastCap;
    } cases[] = {
            {"texts in a known list", repeated(R"({"List":[)", R"("")", cap - 2, "]}"),
             repeated(R"({"List":[)", R"("")", cap - 1, "]}")},
            {"nulls in a known list", repeated(R"({"List":[)", "null", cap - 2, "]}"),
             repeated(R"({"List":[)", "null", cap - 1, "]}")},
            {"records in a known list", repeated(R"({"Folders":[)", "{}", cap - 2, "]}"),
             repeated(R"({"Folders":[)", "{}", cap - 1, "]}")},
            {"a known key repeated", repeated("{", R"("Flag":true)", cap - 1, "}"),
             repeated("{", R"("Flag":true)", cap, "}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sample atCap;
        const ErrorValue fits = jsonrecord::Decode(c.atCap, atCap);
        EXPECT_FALSE(fits) << fits.text();
        // Makes sure the accepted input really reached the record, so that the comparison with
        // Sample{} below means something.
        EXPECT_NE(atCap, Sample{});

        Sample pastCap;
        const ErrorValue err = jsonrecord::Decode(c.pastCap, pastCap);
        ASSERT_TRUE(err);
        EXPECT_THAT(err.text(), HasSubstr("values for the record's fields"));
        // Going past the cap discards everything, including the values that came before it, unlike
        // a value of the wrong kind.
        EXPECT_EQ(pastCap, Sample{});
    }
    // What no field keeps costs nothing and counts for nothing.
    Sample ignored;
    EXPECT_FALSE(jsonrecord::Decode(repeated(R"({"Other":[)", R"("")", 100 * cap, "]}"), ignored));
}

TEST(JsonRecordDecodeLongStrings, DecodeAsShortOnesDo)
{
    // Long strings take another road through the decoder than short ones;
    // each body here is padded past any such length.
    const std::string pad(100'000, 'x');
    struct Case
    {
        const char *what;
        std::string body; // as written between the quotation marks
        std::string text; // as decoded, before the padding
    } cases[] = {
            {"plain", "abc", "abc"},
            {"simple escapes", R"(q\" b\\ s\/ \b\f\n\r\t)", "q\" b\\ s/ \b\f\n\r\t"},
            {"unicode escapes", R"(\u00e9\u20AC\u0000.)", std::string("\u00e9\u20ac") + '\0' + "."},
            {"surrogate pair", R"(\ud83d\ude00)", "\U0001F600"},
            {"unpaired surrogate", R"(\ud800.)", "\ufffd."},
            {"invalid UTF-8", "a\xff", "a\ufffd"},
            {"escaped backslash before u", R"(\\u0041)", "\\u0041"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The padding follows the interesting part, so escapes and bad bytes sit at the start of a
        // long string and the rest must come out unchanged.
        const std::string body = c.body + pad;
        const std::string text = c.text + pad;
        Sample record;
        // Puts the same body in a text, an optional, a list element, an unknown key, an ignored
        // value and a nested field. Count comes last, so it is only right if the decoder resumed
        // correctly after all the long strings.
        const std::string json = R"({"Text":")" + body + R"(","Error":")" + body
                + R"(","List":["a",")" + body + R"(","b"],")" + body
                + R"(":"unknown key","Other":")" + body + R"(","Nested":{"Path":")" + body
                + R"("},"Count":7})";
        const ErrorValue err = jsonrecord::Decode(json, record);
        EXPECT_FALSE(err) << err.text();
        EXPECT_EQ(record.Text, text);
        EXPECT_EQ(record.Error, text);
        // The short neighbours show that the long element neither displaced nor merged with those
        // around it.
        EXPECT_EQ(record.List, (std::vector<std::string>{"a", text, "b"}));
        EXPECT_EQ(record.Nested.Path, text);
        EXPECT_EQ(record.Count, 7);
    }
}

TEST(JsonRecordDecodeLongStrings, FailWhereShortOnesFail)
{
    const std::string pad(100'000, 'x');
    const std::string bodies[] = {"a\x01b", R"(a\qb)", R"(a\u12)", "a\tb"};
    for (const std::string &body : bodies) {
        // Strings under a key that no field keeps must be validated too, not just skipped to the
        // closing quotation mark.
        for (const std::string where : {"Text", "Unknown"}) {
            SCOPED_TRACE(where);
            Sample shortRecord, longRecord;
            EXPECT_TRUE(
                    jsonrecord::Decode(R"({")" + where + R"(":")" + body + R"("})", shortRecord));
            const ErrorValue err = jsonrecord::Decode(
                    R"({")" + where + R"(":")" + pad + body + pad + R"("})", longRecord);
            ASSERT_TRUE(err);
            EXPECT_THAT(err.text(), HasSubstr("invalid JSON"));
            // The string is over 200,000 characters long, so this bound holds only if the message
            // does not quote it in full.
            EXPECT_LT(err.text().size(), 1000u);
        }
    }
}

TEST(JsonRecordDecodeLongStrings, FailureNamesItsPlaceInTheReplyAsReceived)
{
    const std::string body(10'000, 'x');
    // A missing comma, a trailing comma and a stray x on the third line, each after a long string.
    // If positions were counted in a shortened copy of the text, the reported column would be too
    // small.
    const std::string documents[] = {
            R"({"Text":")" + body + R"(" "Flag":true})",
            R"({"Other":")" + body + R"(","Text":")" + body + R"(",})",
            "{\n\"Text\":\"" + body + "\",\n \"List\":[\"" + body + "\"] x}",
    };
    for (const std::string &document : documents) {
        std::string place;
        // Takes the reference position from nlohmann's own parser running on the untouched
        // document, which avoids hard-coded columns.
        try {
            [[maybe_unused]] const auto parsed = nlohmann::json::parse(document);
        } catch (const nlohmann::json::parse_error &error) {
            const std::string message = error.what();
            const auto from = message.find("line ");
            place = message.substr(from, message.find(':', from) - from);
        }
        // Still empty if the reference parser accepted the document or gave no position; an empty
        // place would make the check below nearly meaningless.
        ASSERT_FALSE(place.empty()) << document.substr(0, 20);
        Sample record;
        const ErrorValue err = jsonrecord::Decode(document, record);
        ASSERT_TRUE(err);
        // The colon closes the number, so an expected column 10 cannot be satisfied by a reported
        // column 100.
        EXPECT_THAT(err.text(), HasSubstr(place + ":"));
    }
}

TEST(JsonRecordDecodeLimits, HugeInputDecodesOrFailsWithoutCrashing)
{
    // 16 MiB in a single string, far longer than the padded strings of the other tests.
    const std::string longText(16 * 1024 * 1024, 'x');
    Sample record;
    EXPECT_FALSE(jsonrecord::Decode(R"({"Text":")" + longText + "\"}", record));
    EXPECT_EQ(record.Text, longText);

    // Builds 200,001 numbers under an unknown key. They must be skipped without error, and the
    // Count after them must still be read.
    std::string manyItems = R"({"Other":[)";
    for (int i = 0; i < 200'000; ++i)
        manyItems += "1,";
    manyItems += R"(1],"Count":5})";
    Sample counted;
    EXPECT_FALSE(jsonrecord::Decode(manyItems, counted));
    EXPECT_EQ(counted.Count, 5);

    // An unterminated huge string: the error stays short.
    Sample broken;
    // The closing quotation mark is missing, so the string runs to the end of the input. The
    // failure must leave the record empty and must not copy the text into the message.
    const ErrorValue err = jsonrecord::Decode(R"({"Text":")" + longText, broken);
    ASSERT_TRUE(err);
    EXPECT_LT(err.text().size(), 1000u);
    EXPECT_EQ(broken, Sample{});
}
