#include "service/exec.h"

#include <algorithm>
#include <utility>

namespace service {

Service NewBackendService(application::App useCases)
{
    Service service;
    service.useCases = std::move(useCases);
    return service;
}

SysProcAttr getSysProcAttr()
{
    return SysProcAttr{.HideWindow = true};
}

namespace {

bool asked(const std::function<bool()> &stopRequested)
{
    return stopRequested && stopRequested();
}

// Sleeps on clock until `until`: true then, false as soon as a stop is asked
// for, at most one check interval after it came.
bool sleepUntil(const ProbeClock &clock, Ticker::Clock::time_point until,
                const std::function<bool()> &stopRequested)
{
    for (auto now = clock.now(); now < until; now = clock.now()) {
        if (asked(stopRequested))
            return false;
        clock.sleepUntil(stopRequested ? std::min(until, now + client::stopCheckInterval) : until);
    }
    return !asked(stopRequested);
}

} // namespace

ErrorValue Service::Run()
{
    // An engine started now would only be stopped again at once.
    if (asked(stopRequested))
        return ProbeStoppedError();
    const auto start = clock.now();
    auto [started, err] = startProcess(backendExecutable, getSysProcAttr());
    if (err)
        return err;
    untiedReason = started.untiedReason();

    const auto giveUpAt = start + probeBudgetFor(period);
    // The first probe comes one period after the start, never at once.
    Ticker ticker(start, period);
    for (int failures = 0;;) {
        ErrorValue failure;
        if (sleepUntil(clock, ticker.next(clock.now()), stopRequested)) {
            // The probe's connect and reply together keep to what is left.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUpAt - clock.now());
            application::App probe
                    = useCases.WithDeadline(std::max(left, shortestProbeWaitFor(period)));
            probe.client = probe.client.WithStopCheck(stopRequested);
            failure = probe.Ping();
        }
        if (asked(stopRequested)) {
            // Recorded, so that the ordinary way out ends it; one that has
            // already ended is left out: there is nothing to end.
            if (started.running())
                process = std::move(started);
            return ProbeStoppedError(std::move(failure));
        }
        if (!failure) {
            process = std::move(started);
            return {};
        }
        if (++failures > toleratedProbeFailures || clock.now() >= giveUpAt)
            return failure;
    }
}

ErrorValue Service::Kill()
{
    if (!process)
        return {};
    return process->kill(terminationExitCode);
}

} // namespace service
