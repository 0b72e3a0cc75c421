/*
 * Compares whole lines from the JSON formatter, byte for byte, with hand-written expectations. A
 * test builds an entry through the fixture, which gives it a fixed time and no logger, and passes
 * it to a new formatter, which returns a line and an error. The expected lines rely on the
 * fixture's UTC zone and on a shared tail of fixed keys. TZ belongs to the whole process, so it is
 * put back after each test.
 */
#include "impl/structlog/json_formatter.h"

#include "impl/structlog/boundedtext.h"

#include "cairnworks/errors/errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

namespace structlog = impl::structlog;
using namespace std::chrono_literals;
using structlog::Entry;
using structlog::FieldValue;
using structlog::Level;

namespace {

// Pins the local time zone to UTC so that whole lines can be compared.
class JSONFormatterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a string, because the pointer from getenv may no longer hold once setenv has
        // run.
        if (const char *zone = std::getenv("TZ"))
            m_savedZone = zone;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override
    {
        // An unset TZ and an empty one mean different things to the C library, so the optional
        // keeps them apart.
        if (m_savedZone)
            setenv("TZ", m_savedZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // The time is 789 ms past the second, while the expected lines say 06Z: the formatter must
    // drop the fraction, not round up to 07.
    static Entry entry(structlog::Fields fields, Level level = Level::Info, std::string msg = "m")
    {
        Entry e(nullptr, std::move(fields));
        e.level = level;
        e.message = std::move(msg);
        e.time = std::chrono::sys_days{2026y / 12 / 17} + 11h + 44min + 6s + 789ms;
        return e;
    }
    static std::string format(const Entry &e)
    {
        auto [line, err] = structlog::JSONFormatter().Format(e);
        EXPECT_FALSE(err) << err.text();
        return line;
    }

private:
    std::optional<std::string> m_savedZone;
};

// Follows directly on a test's own fields only while those sort before "level", as "a", "error"
// and "fields.msg" do. A field named "ratio" would land between msg and time.
constexpr const char *fixedKeys = R"("level":"info","msg":"m","time":"2026-12-17T11:44:06Z")";

} // namespace

TEST_F(JSONFormatterTest, writesEachKindOfFieldValueInItsNaturalForm)
{
    struct Case
    {
        FieldValue value;
        std::string json;
    };
    // Some values would show a detour through double: 9007199254740993 is 2^53 + 1, which a double
    // can't hold. 2^63 is one more than the largest signed 64-bit integer. An empty list and an
    // empty error value both give null.
    const Case cases[] = {
            {"text", R"("text")"},
            {"", R"("")"},
            {"quote \" slash \\ line\n", R"("quote \" slash \\ line\n")"},
            {std::vector<std::string>{"C:\\a", "b"}, R"(["C:\\a","b"])"},
            {std::vector<std::string>{}, "null"},
            {0, "0"},
            {-7, "-7"},
            {std::int64_t(9007199254740993), "9007199254740993"},
            {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
            {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
            {std::uint64_t(1) << 63, "9223372036854775808"},
            {2.5, "2.5"},
            {true, "true"},
            {false, "false"},
            {cairnworks::errors::New("dial tcp: connection refused"),
             R"("dial tcp: connection refused")"},
            {cairnworks::errors::E(cairnworks::errors::Op("client.Send"),
                                   cairnworks::errors::Code("NO_BACKEND_CONN_ERROR"), "refused"),
             R"("client.Send: refused")"},
            {cairnworks::errors::ErrorValue(), "null"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(format(entry({{"a", c.value}})),
                  std::string("{\"a\":") + c.json + "," + fixedKeys + "}\n");
    }
}

TEST_F(JSONFormatterTest, ordersAllKeysByBytesWhateverTheOrderOfAdding)
{
    const Entry base = entry({{"version", "1.2"}, {"mac", "aa:bb"}});
    // Each With call returns a derived entry, so logged holds base's two fields and the six added
    // here.
    const Entry logged = base.WithField("zeta", 1)
                                 .WithField("hostname", "pc")
                                 .WithError(cairnworks::errors::New("boom"))
                                 .WithField("Zulu", 2)
                                 .WithField("\xc3\xa9t\xc3\xa9", 3)
                                 .WithField("_x", 4);
    Entry e = entry(logged.data, Level::Error, "An error occurred while authenticating");
    // Upper case comes first (Z is 0x5A), then the underscore (0x5F), then lower case from 0x61,
    // and last the UTF-8 key, which starts with 0xC3. Comparing bytes as signed values would put
    // that key first.
    EXPECT_EQ(format(e),
              R"({"Zulu":2,"_x":4,"error":"boom","hostname":"pc","level":"error",)"
              R"("mac":"aa:bb","msg":"An error occurred while authenticating",)"
              R"("time":"2026-12-17T11:44:06Z","version":"1.2","zeta":1,)"
              "\"\xc3\xa9t\xc3\xa9\":3}"
              "\n");
}

TEST_F(JSONFormatterTest, escapesMarkupCharactersInMessagesKeysAndValues)
{
    const Entry e = entry({{"a<b>&", "<script>&amp;</script>"}}, Level::Warning, "1 < 2 && 3 > 2");
    EXPECT_EQ(format(e),
              R"({"a\u003cb\u003e\u0026":"\u003cscript\u003e\u0026amp;\u003c/script\u003e",)"
              R"("level":"warning","msg":"1 \u003c 2 \u0026\u0026 3 \u003e 2",)"
              R"("time":"2026-12-17T11:44:06Z"})"
              "\n");
}

TEST_F(JSONFormatterTest, keepsFieldsNamedLikeTheFixedKeysUnderAPrefix)
{
    EXPECT_EQ(format(entry({{"msg", "mine"}, {"level", 1}, {"time", "noon"}})),
              R"({"fields.level":1,"fields.msg":"mine","fields.time":"noon",)"
                      + std::string(fixedKeys) + "}\n");
}

TEST_F(JSONFormatterTest, writesEveryLevelName)
{
    const std::pair<Level, std::string> cases[]
            = {{Level::Panic, "panic"},     {Level::Fatal, "fatal"}, {Level::Error, "error"},
               {Level::Warning, "warning"}, {Level::Info, "info"},   {Level::Debug, "debug"},
               {Level::Trace, "trace"}};
    // With position 0, rfind can match only at the start, so this is a prefix test. The entry has
    // no fields, which leaves level as the first key.
    for (const auto &[level, name] : cases)
        EXPECT_EQ(format(entry({}, level)).rfind("{\"level\":\"" + name + "\",", 0), 0u) << name;
}

TEST_F(JSONFormatterTest, cutsLongTextsWhereverTheyStandAndSaysSo)
{
    constexpr std::size_t bound = structlog::maxLoggedTextBytes;
    constexpr std::size_t flood = 15'000'000;
    const std::string huge(flood, 'e');
    const std::string cut = std::string(bound, 'e') + " [cut from 15000000 bytes]";
    // A cut never splits a character: "\xc3\xa9" straddles the bound here.
    const std::string straddling = std::string(bound - 1, 'a') + "\xc3\xa9" + "tail";
    // The two-byte character would end one byte past the bound, so it is left out whole. The
    // notice gives the full length: (bound - 1) + 2 + 4 = bound + 5.
    const std::string straddlingCut
            = std::string(bound - 1, 'a') + " [cut from " + std::to_string(bound + 5) + " bytes]";
    struct Case
    {
        const char *where;
        Entry logged;
        std::string expected;
    };
    // The last case has exactly bound bytes and must stay whole. In a list each element is
    // measured by itself, so "short" is kept beside the cut one.
    const Case cases[] = {
            {"a text field", entry({{"a", huge}}), R"({"a":")" + cut + R"(",)" + fixedKeys + "}\n"},
            {"an error", entry({{"error", cairnworks::errors::New(huge)}}),
             R"({"error":")" + cut + R"(",)" + fixedKeys + "}\n"},
            {"a list", entry({{"a", std::vector<std::string>{"short", huge}}}),
             R"({"a":["short",")" + cut + R"("],)" + fixedKeys + "}\n"},
            {"the message", entry({}, Level::Info, huge),
             R"({"level":"info","msg":")" + cut
                     + R"(","time":"2026-12-17T11:44:06Z"})"
                       "\n"},
            {"a character at the bound", entry({{"a", straddling}}),
             R"({"a":")" + straddlingCut + R"(",)" + fixedKeys + "}\n"},
            {"a text at the bound", entry({{"a", std::string(bound, 'e')}}),
             R"({"a":")" + std::string(bound, 'e') + R"(",)" + fixedKeys + "}\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(format(c.logged), c.expected) << c.where;
}

TEST_F(JSONFormatterTest, failsWithoutOutputOnNumbersJSONCannotHold)
{
    // JSON has no notation for NaN or the infinities, so an error must come with an empty line,
    // not with a partly written one.
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        auto [line, err] = structlog::JSONFormatter().Format(entry({{"ratio", bad}}));
        EXPECT_TRUE(err);
        EXPECT_TRUE(line.empty());
    }
}
