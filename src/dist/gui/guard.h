#pragma once

// The last-resort guard of start-up and shutdown: an unexpected failure on
// the main thread is logged once and the process then ends normally.

#include <stdexcept>
#include <string>

namespace gui {

inline constexpr const char *panicMessage = "Recovered from panic! Closing application.";

// An unexpected failure as the guard logs it.
struct Failure
{
    std::string error;
    // The main thread's stack where the failure was caught.
    std::string stacktrace;
};

// Inside a catch block: the failure being handled, with the stack as it is now.
Failure currentFailure();

// Carries a failure caught inside the event loop, where it happened, out of
// the loop to the guard.
class EventLoopFailure : public std::runtime_error
{
public:
    explicit EventLoopFailure(Failure failure)
        : std::runtime_error(failure.error)
        , m_failure(std::move(failure))
    { }
    const Failure &failure() const { return m_failure; }

private:
    Failure m_failure;
};

// Logs the guard's entry, with "error" and "stacktrace", on the process-wide
// logger itself: the process fields are deliberately absent.
void logPanic(const Failure &failure);

} // namespace gui
