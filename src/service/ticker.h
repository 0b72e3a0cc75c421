#pragma once

#include <chrono>

namespace service {

// A periodic timer read by one busy reader. Ticks fall due every period from
// the start; like a one-slot mailbox it holds at most one tick that fell due
// while the reader was busy, and drops the others. So after a slow round the
// next one starts at once, and the one after it waits for the next tick.
// The engine launcher's probes and the status poller's rounds both keep to it,
// so it stays plain C++ here, below the shell.
class Ticker
{
public:
    using Clock = std::chrono::steady_clock;

    Ticker(Clock::time_point start, Clock::duration period)
        : m_period(period)
        , m_next(start + period)
    { }

    // When the reader, free again at `now`, receives its next tick.
    Clock::time_point next(Clock::time_point now)
    {
        if (m_next <= now) {
            // Ticks fell due while the reader was busy: one is held, the rest
            // dropped, and the next one is the first after now.
            const auto missed = (now - m_next) / m_period + 1;
            m_next += missed * m_period;
            return now;
        }
        const auto tick = m_next;
        m_next += m_period;
        return tick;
    }

private:
    Clock::duration m_period;
    Clock::time_point m_next;
};

} // namespace service
