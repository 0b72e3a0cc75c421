/*
 * Calls tick periodically on one thread, waiting on a condition variable in between so that the
 * destructor can cut the wait short.
 */
#include "dist/gui/statuspoller.h"

#include "service/ticker.h"

namespace gui {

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
    service::Ticker ticker(service::Ticker::Clock::now(), period);
    auto due = ticker.next(service::Ticker::Clock::now());
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // The flag is tested before the deadline, so a stop requested during a tick ends the
            // loop even when the next tick is already due.
            if (m_wake.wait_until(lock, due, [this] { return m_stopping; }))
                return;
        }
        tick();
        due = ticker.next(service::Ticker::Clock::now());
    }
}

} // namespace gui
