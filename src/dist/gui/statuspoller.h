#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace gui {

inline constexpr std::chrono::milliseconds statusPollPeriod{5000};

// One worker that runs tick on a service::Ticker of the given period from its
// construction on: the first tick comes one period after the start, and a
// tick that falls due while one runs waits for it, the others are dropped. The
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
