/*
 * Turns the exception in flight into text plus a stack, and logs such a pair as one error entry.
 */
#include "dist/gui/guard.h"

#include "dist/gui/stacktrace.h"
#include "impl/structlog/structlog.h"

#include <exception>

namespace gui {

namespace {
constexpr const char *unknownFailure = "unknown failure";
}

Failure currentFailure()
{
    Failure failure{unknownFailure, currentStackTrace()};
    try {
        // Outside a catch block this would call std::terminate.
        throw;
    } catch (const EventLoopFailure &e) {
        // Caught before its base std::exception, so the stack kept from inside the loop replaces
        // the one just taken.
        failure = e.failure();
    } catch (const std::exception &e) {
        failure.error = e.what();
    } catch (...) { }
    return failure;
}

void logPanic(const Failure &failure)
{
    impl::structlog::StandardLogger()
            .WithFields({{"error", failure.error}, {"stacktrace", failure.stacktrace}})
            .Error(panicMessage);
}

} // namespace gui
