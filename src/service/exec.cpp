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

ErrorValue Service::Run()
{
    const auto start = clock.now();
    auto [started, err] = startProcess(backendExecutable, getSysProcAttr());
    if (err)
        return err;
    untiedReason = started.untiedReason();

    const auto giveUpAt = start + probeBudgetFor(period);
    // The first probe comes one period after the start, never at once.
    Ticker ticker(start, period);
    for (int failures = 0;;) {
        clock.sleepUntil(ticker.next(clock.now()));
        // The probe's connect and reply together keep to what is left.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUpAt - clock.now());
        const application::App probe
                = useCases.WithDeadline(std::max(left, shortestProbeWaitFor(period)));
        ErrorValue failure = probe.Ping();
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
