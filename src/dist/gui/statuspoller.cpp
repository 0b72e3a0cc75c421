#include "dist/gui/statuspoller.h"

namespace gui {

TickGrid::Clock::time_point TickGrid::next(Clock::time_point now)
{
    if (now - m_lastTick < m_period) {
        m_lastTick += m_period;
        return m_lastTick;
    }
    // At least one tick fell due while working: the latest one is held and
    // handled now, the ones before it are dropped.
    m_lastTick += ((now - m_lastTick) / m_period) * m_period;
    return now;
}

StatusPoller::StatusPoller(std::function<void()> tick, std::chrono::milliseconds period)
    : m_worker([this, tick = std::move(tick), period]() mutable { run(std::move(tick), period); })
{ }

StatusPoller::~StatusPoller()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void StatusPoller::run(std::function<void()> tick, std::chrono::milliseconds period)
{
    TickGrid grid(TickGrid::Clock::now(), period);
    auto due = grid.next(TickGrid::Clock::now());
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_until(lock, due, [this] { return m_stopping; }))
                return;
        }
        tick();
        due = grid.next(TickGrid::Clock::now());
    }
}

} // namespace gui
