/*
 * Checks the times at which a Ticker hands ticks to a reader that is sometimes busy. Each scenario
 * pairs the moments the reader becomes free with the ticks it should get, and a helper replays
 * those moments through one new Ticker. Times are offsets from a fixed start, so the tests never
 * sleep.
 */
#include "service/ticker.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using service::Ticker;

namespace {

struct Scenario
{
    const char *name;
    // When the reader is free again after each round, in ms after the start...
    std::vector<int> freeAt;
    // ...and when it receives the tick that starts the next round.
    std::vector<int> tickAt;
};

std::vector<int> ticksFor(std::chrono::milliseconds period, const std::vector<int> &freeAt)
{
    const Ticker::Clock::time_point start{};
    Ticker ticker(start, period);
    std::vector<int> got;
    for (int free : freeAt) {
        // Calls share one ticker and must keep their order, since an answer depends on the ticks
        // already handed out.
        const auto tick = ticker.next(start + std::chrono::milliseconds(free));
        got.push_back(static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(tick - start).count()));
    }
    return got;
}

// The engine launcher's probes, every 200 ms.
TEST(TickerTest, HoldsAtMostOneTickThatFellDueWhileTheReaderWasBusy)
{
    // In the second case the tick due at 600 is received at 650, yet the next comes at 800, not
    // 850: lateness doesn't shift the schedule. The last case asks at 199, after 200 was handed
    // out, so it expects 400.
    const Scenario scenarios[] = {
            {"quick rounds follow the period, the first one period after the start",
             {0, 205, 401, 610},
             {200, 400, 600, 800}},
            {"a slow round is followed at once by the held tick, then the period resumes",
             {0, 205, 650, 660},
             {200, 400, 650, 800}},
            {"a very slow round holds one tick only, however many fell due",
             {0, 1950, 1960},
             {200, 1950, 2000}},
            {"a round ending on a tick holds that tick", {0, 400, 405}, {200, 400, 600}},
            {"a reader that was never busy past a tick waits for it", {150, 199}, {200, 400}},
    };
    for (const auto &s : scenarios) {
        // Names the scenario in a failure message, as EXPECT_EQ lets the loop go on.
        SCOPED_TRACE(s.name);
        EXPECT_EQ(ticksFor(200ms, s.freeAt), s.tickAt);
    }
}

// The status poller's rounds, every 5 s, each two exchanges with the engine.
TEST(TickerTest, SlowStatusRoundsAreFollowedByOneHeldTickNotByABacklog)
{
    // In the last case the tick due at 20000 passes during the round from 17000 to 23000, so it
    // arrives at 23000.
    const Scenario scenarios[] = {
            {"a minute of silence gives one tick, not twelve",
             {0, 65000, 66000},
             {5000, 65000, 70000}},
            {"a round of 12 s is followed at once by one more tick, not by two",
             {0, 17000, 18000},
             {5000, 17000, 20000}},
            {"a held tick that outlasts a period too is followed at once by another",
             {0, 17000, 23000, 24000},
             {5000, 17000, 23000, 25000}},
    };
    for (const auto &s : scenarios) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(ticksFor(5s, s.freeAt), s.tickAt);
    }
}

} // namespace
