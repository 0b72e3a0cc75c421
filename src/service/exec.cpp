#include "service/exec.h"

#include "service/ticker.h"

#include <thread>
#include <utility>

namespace service {

Service NewBackendService(application::App useCases)
{
    return Service{std::move(useCases), std::nullopt};
}

SysProcAttr getSysProcAttr()
{
    return SysProcAttr{.HideWindow = true};
}

ErrorValue Service::Run()
{
    auto [started, err] = startProcess(backendExecutable, getSysProcAttr());
    if (err)
        return err;

    const application::App probe = useCases.WithDeadline(probeDeadlineFor(period));
    // The first probe comes one period after the start, never at once.
    Ticker ticker(Ticker::Clock::now(), period);
    for (int failures = 0;;) {
        std::this_thread::sleep_until(ticker.next(Ticker::Clock::now()));
        ErrorValue failure = probe.Ping();
        if (!failure) {
            process = std::move(started);
            return {};
        }
        if (++failures > toleratedProbeFailures)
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
