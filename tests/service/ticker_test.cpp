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

TEST(TickerTest, HoldsAtMostOneTickThatFellDueWhileTheReaderWasBusy)
{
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
        SCOPED_TRACE(s.name);
        const Ticker::Clock::time_point start{};
        Ticker ticker(start, 200ms);
        std::vector<int> got;
        for (int free : s.freeAt) {
            const auto tick = ticker.next(start + std::chrono::milliseconds(free));
            got.push_back(static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(tick - start).count()));
        }
        EXPECT_EQ(got, s.tickAt);
    }
}

} // namespace
