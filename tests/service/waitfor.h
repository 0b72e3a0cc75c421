#pragma once

#include <chrono>
#include <thread>

namespace servicetest {

// Only bounds a wait for a child that never reports; a healthy child is far quicker.
inline constexpr std::chrono::seconds childWaitLimit{10};
inline constexpr std::chrono::milliseconds pollInterval{10};

// Whether predicate came true before childWaitLimit ran out.
template<class Predicate>
bool waitFor(Predicate predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + childWaitLimit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(pollInterval);
    }
    return true;
}

} // namespace servicetest
