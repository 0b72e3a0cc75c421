#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace gui {

inline constexpr std::chrono::milliseconds statusPollPeriod{5000};

// The ticks of a fixed grid counted from a start: start + period, start +
// 2 * period, ... A tick that falls due while the previous one is still being
// handled is held, and handled as soon as that work ends; any further ticks
// that fell due meanwhile are dropped, so slow work never builds a backlog.
class TickGrid
{
public:
    using Clock = std::chrono::steady_clock;

    TickGrid(Clock::time_point start, Clock::duration period)
        : m_lastTick(start)
        , m_period(period)
    { }

    // When to handle the next tick, asked when the previous one's work ended
    // (or at the start) at the time now: now itself when a tick fell due
    // meanwhile, else the next point of the grid.
    Clock::time_point next(Clock::time_point now);

private:
    Clock::time_point m_lastTick; // the last grid point handed out or dropped
    Clock::duration m_period;
};

// One worker that runs tick on the grid of the given period from its
// construction on; the first tick comes one period after the start. The
// program keeps its poller for the whole run; destroying one stops it after
// the tick under way, which only tests do.
class StatusPoller
{
public:
    StatusPoller(std::function<void()> tick, std::chrono::milliseconds period = statusPollPeriod);
    ~StatusPoller();

    StatusPoller(const StatusPoller &) = delete;
    StatusPoller &operator=(const StatusPoller &) = delete;

private:
    void run(std::function<void()> tick, std::chrono::milliseconds period);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace gui
