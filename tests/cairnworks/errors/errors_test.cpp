/*
 * Checks how E builds an error from arguments of varying kind and number, and how texts, codes and
 * log fields are read back. Tests look into a single link through asError and at a whole chain
 * through text() and GetCode. Wrapper puts a link of another type into such chains: the text takes
 * the wrapper's own text whole and goes no deeper, while the search for a code continues behind
 * it.
 */
#include "cairnworks/errors/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace errors = cairnworks::errors;
using errors::Code;
using errors::E;
using errors::ErrorValue;
using errors::KeyValue;
using errors::KeyValues;
using errors::Op;

namespace {

// A wrapping error of another kind than Error.
class Wrapper final : public errors::ErrorBase
{
public:
    explicit Wrapper(ErrorValue inner)
        : m_inner(std::move(inner))
    { }
    std::string text() const override { return "wrapped: " + m_inner.text(); }
    ErrorValue unwrap() const override { return m_inner; }

private:
    ErrorValue m_inner;
};

// The reference points into err, so err must outlive it. Another kind of error throws, which fails
// the test instead of reading through null.
const errors::Error &asError(const ErrorValue &err)
{
    const errors::Error *e = err.as<errors::Error>();
    if (!e)
        throw std::runtime_error("not an Error");
    return *e;
}

} // namespace

TEST(ErrorsE, WithoutCauseIsNone)
{
    EXPECT_FALSE(E(Code("A")));
    EXPECT_FALSE(E(Code("A"), errors::Severity("high"), Op("op"), KeyValue{"k", "v"}));
    // The empty text comes after "boom" and takes the cause away again, so no error is left.
    EXPECT_FALSE(E(errors::New("boom"), ""));
    EXPECT_FALSE(E(ErrorValue()));
}

TEST(ErrorsE, LaterArgumentsReplaceEarlierOnes)
{
    ErrorValue err = E("", errors::New("first"), errors::New("second"), Code("A"), Code("B"));
    ASSERT_TRUE(err);
    EXPECT_EQ(asError(err).Err.text(), "second");
    EXPECT_EQ(asError(err).Code, Code("B"));
}

TEST(ErrorsE, NullAndUnknownArgumentsAreSkipped)
{
    ErrorValue cause = errors::New("cause");
    const char *absentText = nullptr;
    // The null pointers, the unknown 3.5 and the empty ErrorValue are passed over, so the cause
    // survives; an empty text would have cleared it.
    ErrorValue err = E(nullptr, cause, 3.5, absentText, nullptr, ErrorValue(), Code("C"));
    ASSERT_TRUE(err);
    EXPECT_EQ(asError(err).Err, cause);
    EXPECT_EQ(asError(err).Code, Code("C"));
    EXPECT_EQ(err.text(), "cause");
}

TEST(ErrorsE, KeyValuesKeepTheirOrder)
{
    ErrorValue err = E(errors::New("x"), KeyValues{{"a", 1}, {"b", 2}}, KeyValue{"c", true});
    const auto &kvs = asError(err).KVs;
    ASSERT_EQ(kvs.size(), 3u);
    EXPECT_EQ(kvs[0].String(), "a=1");
    EXPECT_EQ(kvs[1].String(), "b=2");
    EXPECT_EQ(kvs[2].String(), "c=true");
}

TEST(ErrorsE, WithoutArgumentsNamesTheCaller)
{
    // The expected text holds the line of the E() call, so that call must stay directly below this
    // statement.
    int line = __LINE__ + 1;
    ErrorValue err = E();
    ASSERT_TRUE(err);
    std::string expected
            = "errors.E called with 0 args - " + std::string(__FILE__) + ":" + std::to_string(line);
    EXPECT_EQ(err.text(), expected);
}

// Operations come first, outermost to innermost, then the root's text once, then the key-values of
// all links in one pair of brackets.
TEST(ErrorsText, ChainsOperationsRootAndKeyValues)
{
    struct Case
    {
        const char *name;
        ErrorValue err;
        std::string text;
    };
    ErrorValue root = errors::New("disk full");
    const Case cases[] = {
            {"bare cause reads like the cause", E(root, Code("NO_BACKEND_CONN_ERROR")),
             "disk full"},
            {"operation and key-value", E(Op("save"), KeyValue{"path", "a.txt"}, root),
             "save: disk full [path=a.txt]"},
            {"empty inner operation adds no segment", E(Op("outer"), E(KeyValue{"k", "v"}, root)),
             "outer: disk full [k=v]"},
            {"outer key-values first, joined by a bare comma",
             E(Op("a"), KeyValue{"outer", 1}, E(Op("b"), KeyValue{"inner", 2}, root)),
             "a: b: disk full [outer=1,inner=2]"},
            {"foreign wrapper is the root", E(Op("a"), Wrapper(E(Op("b"), root))),
             "a: wrapped: b: disk full"},
            {"error and nil values in key-values",
             E(root, KeyValue{"err", root}, KeyValue{nullptr, 1.5}),
             "disk full [err=disk full,<nil>=1.5]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.err.text(), c.text) << c.name;
}

// E with arguments but no cause gives none, so the Error is built by hand to get a chain without a
// root.
TEST(ErrorsText, ChainWithoutRootIsAProgrammingError)
{
    errors::Error broken;
    EXPECT_THROW((void)broken.String(), std::logic_error);
}

// An empty code does not end the search: Op("x") around a coded error yields the inner code, while
// with A around B the answer is A.
TEST(ErrorsGetCode, FindsTheOutermostCode)
{
    ErrorValue plain = errors::New("plain");
    struct Case
    {
        const char *name;
        ErrorValue err;
        Code code;
    };
    const Case cases[] = {
            {"none", ErrorValue(), Code()},
            {"plain error", plain, Code()},
            {"inner code behind an empty one", E(Op("x"), E(plain, Code("NO_BACKEND_CONN_ERROR"))),
             Code("NO_BACKEND_CONN_ERROR")},
            {"outer code wins", E(Code("A"), E(plain, Code("B"))), Code("A")},
            {"behind a foreign wrapper", Wrapper(E(plain, Code("C"))), Code("C")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errors::GetCode(c.err), c.code) << c.name;
}

TEST(ErrorsMarshal, CodeAndSeverityWriteTheirFields)
{
    struct Recorder : errors::ObjectEncoder
    {
        std::vector<std::pair<std::string, std::string>> fields;
        void AddString(const std::string &key, const std::string &value) override
        {
            fields.emplace_back(key, value);
        }
    } recorder;
    Code("NO_BACKEND_CONN_ERROR").MarshalLogObject(recorder);
    errors::Severity("critical").MarshalLogObject(recorder);
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(recorder.fields,
              (std::vector<Pair>{{"error_code", "NO_BACKEND_CONN_ERROR"},
                                 {"error_severity", "critical"}}));
}

// New takes an empty text as no error at all, whereas Plain makes an error even from an empty
// text.
TEST(ErrorsNew, EmptyTextIsNone)
{
    EXPECT_FALSE(errors::New(""));
    EXPECT_EQ(errors::New("x").text(), "x");
    EXPECT_TRUE(errors::Plain(""));
}
