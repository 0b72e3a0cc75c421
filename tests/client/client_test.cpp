/*
 * Drives command exchanges between the client and a fake engine on a local port, and checks the
 * reply line or error that comes back and when the client closes the connection. A test first
 * scripts the engine's action under a command name, then sends, then compares the returned pair.
 * Tests that need other limits build their own client on the same engine's port. Transport
 * failures go through one helper that checks the error code and hands out the failing step and
 * platform code.
 */
#include "client/client.h"

#include "client_testing.h"

#include "cairnworks/errors/errors.h"
#include "client/commands/clientinfo/command.h"
#include "fake_engine.h"

#include <gtest/gtest.h>

#include <asio/error.hpp>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

using cairnworks::errors::ErrorValue;
using cairnworks::errors::GetCode;
using client_testing::RawCommand;
using client_testing::settingsFor;
using client_testing::statusCommand;
using client_testing::testExchangeDeadline;
using fake_engine::Action;
using fake_engine::FakeEngine;
using namespace std::chrono_literals;

namespace {

// Must equal the Name inside statusCommand's JSON: the engine looks its action up by command name,
// so an action set under another name would not apply to that command.
const std::string statusName = "GET_CLIENT_STATUS_CMD";

// Short, for the cases that must run into the deadline.
constexpr auto shortDeadline = 200ms;
constexpr auto closeWaitLimit = 10s;

// The platform failure behind a transport error, after checking its code.
const client::SocketError &socketError(const ErrorValue &err)
{
    // A failed EXPECT does not leave the function, so a missing cause still needs an object to
    // refer to. It is static because a reference is returned; the caller's checks of step and code
    // then fail against "none" instead of reading through a null pointer.
    static const client::SocketError none("none", {});
    EXPECT_EQ(GetCode(err).String(), "NO_BACKEND_CONN_ERROR");
    const client::SocketError *cause = err.unwrap().as<client::SocketError>();
    EXPECT_NE(cause, nullptr) << err.text();
    return cause ? *cause : none;
}

class ClientTest : public ::testing::Test
{
protected:
    FakeEngine engine;
    // Declared after the engine, whose port the initializer reads; members are built in
    // declaration order and destroyed in reverse, so the engine also outlives the client.
    client::Client client{settingsFor(engine.port())};
};

} // namespace

TEST_F(ClientTest, DefaultsAreTheEngineEndpointAndOurLimits)
{
    const client::Settings defaults = client::Client().settings();
    EXPECT_EQ(defaults.address, "127.0.0.1");
    EXPECT_EQ(defaults.port, 56899);
    EXPECT_EQ(defaults.connectDeadline, client::connectDeadline);
    EXPECT_EQ(defaults.exchangeDeadline, std::chrono::milliseconds(30s));
    EXPECT_EQ(defaults.maxReplyLineBytes, 4u * 1024 * 1024);
    EXPECT_FALSE(defaults.stopRequested);
}

TEST_F(ClientTest, WritesTheEncodedCommandAndCrLfAndClosesAfterTheReply)
{
    engine.setReply(statusName, "{}");
    auto [reply, err] = client.SendCommand(statusCommand);
    EXPECT_FALSE(err) << err.text();
    // The engine adds the newline to the scripted "{}", and the client hands it on as part of the
    // reply.
    EXPECT_EQ(reply, "{}\n");
    EXPECT_EQ(engine.requests(),
              std::vector<std::string>{R"({"Name":"GET_CLIENT_STATUS_CMD"})"
                                       "\r\n"});
    EXPECT_TRUE(engine.waitForClientCloses(1, closeWaitLimit));
}

TEST_F(ClientTest, ReturnsTheFirstLineAsReceived)
{
    // One byte short of the size of 10,000 in its case, so the engine fills up with one leading
    // space. The reply is then 1 + 9,999 + 1 = 10,001 bytes with its newline.
    const std::string longLine = std::string(9'999, 'y');
    // 0xff and 0xfe occur nowhere in UTF-8, and 0xc3 opens a two-byte sequence that the quote
    // breaks off. The transport returns bytes as they are; replacing bad ones is left to the
    // decoding of the reply.
    const std::string invalidUtf8 = "{\"Error\":\"\xff\xfe\xc3\"}";
    struct Case
    {
        const char *what;
        Action action;
        std::string expected;
    } cases[] = {
            {"plain line", {.reply = R"({"Error":""})"}, "{\"Error\":\"\"}\n"},
            {"carriage return kept", {.reply = "{}\r"}, "{}\r\n"},
            {"line of 10,000 bytes", {.reply = longLine, .size = 10'000}, " " + longLine + "\n"},
            {"second line in the same packet dropped",
             {.reply = "{\"a\":1}", .then = "{\"b\":2}"},
             "{\"a\":1}\n"},
            {"invalid UTF-8 passed on untouched", {.reply = invalidUtf8}, invalidUtf8 + "\n"},
            {"late reply", {.reply = "{}", .delay = 50ms}, "{}\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine.setAction(statusName, c.action);
        auto [reply, err] = client.SendCommand(statusCommand);
        EXPECT_FALSE(err) << err.text();
        EXPECT_EQ(reply, c.expected);
        EXPECT_EQ(reply.size(), c.expected.size());
    }
}

TEST_F(ClientTest, TransportFailuresAreCodedAndCloseTheConnection)
{
    struct Case
    {
        const char *what;
        Action action;
        std::string step;
        std::error_code platformError;
        // Set for the silent engine, where the client is the one to end the connection. In the
        // reset and partial modes the engine ends it first, so the test does not wait for a client
        // close.
        bool engineSeesClose;
    } cases[] = {
            {"connection reset",
             {.mode = Action::Mode::reset},
             "read",
             asio::error::connection_reset,
             false},
            {"partial line then close",
             {.mode = Action::Mode::partial, .reply = "{\"Error\":\"\"}"},
             "read",
             asio::error::eof,
             false},
            {"close without a byte",
             {.mode = Action::Mode::partial},
             "read",
             asio::error::eof,
             false},
            {"never answers", {.mode = Action::Mode::silent}, "read", asio::error::timed_out, true},
            {"answers after the deadline",
             {.reply = "{}", .delay = 2s},
             "read",
             asio::error::timed_out,
             false},
    };
    client::Settings settings = settingsFor(engine.port());
    settings.exchangeDeadline = shortDeadline;
    const client::Client impatient(settings);
    // The engine counts closes over the whole test, so each awaited close raises the number waited
    // for.
    std::size_t expectedCloses = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine.setAction(statusName, c.action);
        auto [reply, err] = impatient.SendCommand(statusCommand);
        EXPECT_TRUE(reply.empty());
        const client::SocketError &cause = socketError(err);
        EXPECT_EQ(cause.step(), c.step);
        EXPECT_EQ(cause.code(), c.platformError) << cause.code().message();
        EXPECT_EQ(err.text(), cause.text()) << "the text is the platform failure's";
        if (c.engineSeesClose) {
            EXPECT_TRUE(engine.waitForClientCloses(++expectedCloses, closeWaitLimit));
        }
    }
}

TEST_F(ClientTest, WithDeadlineShortensTheWaitButNeverLengthensIt)
{
    engine.setAction(statusName, {.mode = Action::Mode::silent});
    auto [reply, err] = client.WithDeadline(shortDeadline).SendCommand(statusCommand);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(socketError(err).code(), asio::error::timed_out);

    // Asking for 20 s on a client set to 10 s leaves 10 s: the shorter of the two wins.
    const client::Settings longer = client.WithDeadline(testExchangeDeadline * 2).settings();
    EXPECT_EQ(longer.exchangeDeadline, testExchangeDeadline);
    EXPECT_EQ(longer.connectDeadline, client::connectDeadline);
}

TEST_F(ClientTest, StopCheckEndsAWaitingExchangeAndLetsAnAnsweredOneThrough)
{
    bool stopping = false;
    // Stops once the engine holds the request, that is while the reply is
    // awaited; a check that never stops leaves the exchange as it was.
    const auto stopOnceSent = [&] {
        // Once true it stays true and the engine is no longer asked. The second block therefore
        // needs neverStop, since this check would end its exchange at once.
        return stopping = stopping || !engine.requests().empty();
    };
    const auto neverStop = [] {
        return false;
    };
    // Longer than many check intervals, far within the exchange deadline.
    constexpr auto lateReply = 10 * client::stopCheckInterval;
    {
        SCOPED_TRACE("the engine never answers: the stop ends the wait");
        engine.setAction(statusName, {.mode = Action::Mode::silent});
        auto [reply, err] = client.WithStopCheck(stopOnceSent).SendCommand(statusCommand);
        EXPECT_TRUE(reply.empty());
        const client::SocketError &cause = socketError(err);
        EXPECT_EQ(cause.step(), "read");
        EXPECT_EQ(cause.code(), asio::error::operation_aborted) << cause.code().message();
        EXPECT_TRUE(engine.waitForClientCloses(1, closeWaitLimit));
    }
    {
        SCOPED_TRACE("a late reply with a check that never stops");
        engine.setAction(statusName, {.reply = "{}", .delay = lateReply});
        auto [reply, err] = client.WithStopCheck(neverStop).SendCommand(statusCommand);
        EXPECT_FALSE(err) << err.text();
        EXPECT_EQ(reply, "{}\n");
    }
}

// On a clock of the settings' own, the deadline passes when that clock says:
// a reply that comes while the clock reads just short of it is taken, however
// long it took, and one that is awaited once the clock has moved past it is
// given up as a read that timed out, at the exchange's next look at the
// clock. The real clock never gets to the deadline during the test.
TEST_F(ClientTest, DeadlineKeepsToTheSettingsClock)
{
    constexpr std::chrono::milliseconds unreachableDeadline = std::chrono::hours(1);
    // The exchange looks at the clock every stop-check interval; the rest is
    // room for a loaded machine. An exchange that waits for the real deadline
    // runs past it, and the test fails instead of hanging.
    constexpr auto endsWithin = 150 * client::stopCheckInterval;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Written by the test while the exchange's thread reads it through the clock, hence atomic.
    std::atomic<Clock::duration::rep> elapsed{0};
    client::Settings settings = settingsFor(engine.port(), unreachableDeadline);
    settings.clock = [&] {
        return start + Clock::duration(elapsed.load());
    };
    const client::Client onOurClock(settings);
    const auto at = [&](double share) {
        // A share of 29/30 puts the clock at 58 minutes of the hour, 31/30 at 62 minutes.
        elapsed = std::chrono::duration_cast<Clock::duration>(share * unreachableDeadline).count();
    };
    engine.setAction(statusName, {.reply = "{}", .untilReleased = true});

    for (const double share : {29.0 / 30, 31.0 / 30}) {
        SCOPED_TRACE(share);
        // Back to zero before the exchange starts, so that its deadline counts from there;
        // starting the second pass at 58 minutes would put the deadline at 118 minutes, which 62
        // never reaches.
        at(0);
        const std::size_t sent = engine.requests().size();
        auto exchange = std::async(std::launch::async,
                                   [&] { return onOurClock.SendCommand(statusCommand); });
        // Moving the clock only once the request has arrived puts the exchange past connect and
        // write, so the expiry shows as a failed read.
        const bool arrived = engine.waitForRequests(sent + 1, closeWaitLimit);
        at(share);
        // Beyond the deadline the reply is released only after the wait, so
        // that the reply cannot end an exchange the clock did not end.
        const bool beyond = share > 1;
        const bool ended = !beyond || exchange.wait_for(endsWithin) == std::future_status::ready;
        // Released in either case: an exchange that missed the deadline would otherwise keep get()
        // below waiting for a reply that is still held back.
        engine.release(statusName);
        const auto [reply, err] = exchange.get();
        // Asserted only after release and get(), because leaving the test earlier would block in
        // the destructor of the std::async future while the reply is still held.
        ASSERT_TRUE(arrived);
        if (beyond) {
            EXPECT_TRUE(ended) << "the exchange outlived its deadline on the settings' clock";
            const client::SocketError &cause = socketError(err);
            EXPECT_EQ(cause.step(), "read");
            EXPECT_EQ(cause.code(), asio::error::timed_out) << cause.code().message();
        } else {
            EXPECT_FALSE(err) << err.text();
            EXPECT_EQ(reply, "{}\n");
        }
    }
}

TEST(ClientWithoutEngine, ConnectFailureIsCoded)
{
    fake_engine::RefusingPort nobody;
    const client::Client client(settingsFor(nobody.port()));
    auto [reply, err] = client.SendCommand(statusCommand);
    EXPECT_TRUE(reply.empty());
    const client::SocketError &cause = socketError(err);
    EXPECT_EQ(cause.step(), "connect");
    EXPECT_EQ(cause.code(), asio::error::connection_refused);
}

TEST_F(ClientTest, ReplyLineIsCappedSoMemoryStaysBounded)
{
    // The cap counts the newline: 999 bytes plus newline make 1,000 and fit, 1,000 plus newline
    // make 1,001 and do not.
    constexpr std::size_t cap = 1000;
    client::Settings settings = settingsFor(engine.port());
    settings.maxReplyLineBytes = cap;
    const client::Client capped(settings);
    struct Case
    {
        const char *what;
        std::size_t lineBytes; // without the "\n"
        bool fits;
    } cases[] = {
            {"line of exactly the cap, its newline included", cap - 1, true},
            {"one byte over the cap", cap, false},
            {"far over the cap, across many reads", 50 * cap, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine.setAction(statusName, {.reply = "{}", .size = c.lineBytes});
        auto [reply, err] = capped.SendCommand(statusCommand);
        if (c.fits) {
            EXPECT_FALSE(err) << err.text();
            EXPECT_EQ(reply.size(), cap);
        } else {
            EXPECT_TRUE(reply.empty());
            EXPECT_EQ(socketError(err).code(), asio::error::message_size);
        }
    }
}

TEST(ReplyLineCap, HoldsTheLargestLegitimateReply)
{
    // The client information at its largest: 15 upload folders, the download
    // and the log folder, each a path of the longest kind made of the
    // characters that take most bytes on the wire (3 for one UTF-16 unit).
    constexpr std::size_t uploadFolderLimit = 15;
    constexpr std::size_t longestPathUnits = 32767;
    std::string longestPath;
    for (std::size_t i = 0; i < longestPathUnits; ++i)
        longestPath += "\u20ac";
    client::commands::clientinfo::Response largest;
    largest.UploadFolders.assign(uploadFolderLimit, longestPath);
    largest.DownloadFolder = longestPath;
    largest.LogsPath = longestPath;

    // Each path takes 32,767 * 3 = 98,301 bytes, and 15 + 2 = 17 of them take 1,671,117 bytes
    // before keys, quotes and the newline, which the cap counts too.
    const std::string line = impl::jsonrecord::Encode(largest) + "\n";
    EXPECT_LE(line.size(), client::maxReplyLineBytes);
}

TEST_F(ClientTest, EndlessLineStopsAtTheDefaultCap)
{
    engine.setAction(statusName, {.mode = Action::Mode::stream});
    auto [reply, err] = client.SendCommand(statusCommand);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(socketError(err).code(), asio::error::message_size);
    EXPECT_TRUE(engine.waitForClientCloses(1, closeWaitLimit));
}

TEST_F(ClientTest, EncodeFailureIsReturnedUnchangedWithoutWriting)
{
    const ErrorValue encodeError = cairnworks::errors::Plain("cannot encode");
    auto [reply, err] = client.SendCommand(RawCommand("{}", encodeError));
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(err, encodeError);
    // Without a code the caller can tell an encoding failure from a transport failure, which
    // carries NO_BACKEND_CONN_ERROR.
    EXPECT_TRUE(GetCode(err).empty());
    EXPECT_TRUE(engine.requests().empty());
}

TEST_F(ClientTest, ConcurrentCallsEachGetTheirOwnReply)
{
    constexpr int threadCount = 8;
    constexpr int callsPerThread = 25;
    // Each thread has a command and reply of its own, so a reply handed to the wrong call shows up
    // as a mismatch.
    for (int t = 0; t < threadCount; ++t)
        engine.setReply("CMD_" + std::to_string(t), std::to_string(t));

    // One slot per thread, written by that thread alone and read after the joins, so no lock is
    // needed.
    std::vector<int> mismatches(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is copied because the loop changes it while earlier threads run; the rest is shared by
        // reference and outlives them through the joins.
        threads.emplace_back([&, t] {
            const RawCommand command(R"({"Name":"CMD_)" + std::to_string(t) + "\"}");
            for (int i = 0; i < callsPerThread; ++i) {
                auto [reply, err] = client.SendCommand(command);
                if (err || reply != std::to_string(t) + "\n")
                    ++mismatches[t];
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(threadCount, 0));
}
