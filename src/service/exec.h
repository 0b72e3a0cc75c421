#pragma once

// The engine launcher: starts "backend-service.exe", waits until it answers
// the readiness probe, and terminates it at exit if it did.

#include "application/application.h"
#include "cairnworks/errors/error_value.h"
#include "service/process.h"
#include "service/ticker.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace service {

using cairnworks::errors::ErrorValue;

// The engine's executable, relative, and the only word of its command line.
inline constexpr const char *backendExecutable = "backend-service.exe";
inline constexpr std::chrono::milliseconds probePeriod{200};
// A request to end the process ends the probe within one period.
static_assert(client::stopCheckInterval < probePeriod);
// Failed probes that are tolerated; the next failure ends the wait.
inline constexpr int toleratedProbeFailures = 50;
inline constexpr int terminationExitCode = 1;

// The launcher gives the engine 51 periods from its start, 10.2 s on the real
// period, whatever kind of engine it is: one that refuses is probed once per
// period until its 51st failure, and a slow one's probe waits for the
// connect and the reply together up to the time that is left, so an engine
// that answers within the budget is ready when it answers, and one that is
// slow to connect and then silent is given up when the budget is spent.
constexpr std::chrono::milliseconds probeBudgetFor(std::chrono::milliseconds period)
{
    return (toleratedProbeFailures + 1) * period;
}

// The 51st probe falls due when the budget is spent; it still gets as long as
// any probe had before the budget was counted in time.
constexpr std::chrono::milliseconds shortestProbeWaitFor(std::chrono::milliseconds period)
{
    return period / 2;
}

// What Run returns when a request to end the process came before the engine
// answered (Service::stopRequested): before the start, nothing is started;
// while it is probed, the started engine is recorded if it still runs, so
// that Kill ends it. Its cause is what the probe under way when the request
// came ended with, if one was.
class ProbeStoppedError final : public cairnworks::errors::ErrorBase
{
public:
    explicit ProbeStoppedError(ErrorValue probe = {})
        : m_probe(std::move(probe))
    { }
    std::string text() const override
    {
        return "probe: stopped: the process was asked to end before the engine answered";
    }
    ErrorValue unwrap() const override { return m_probe; }

private:
    ErrorValue m_probe;
};

// The clock the probe schedule keeps to and the way the launcher waits for a
// tick. Tests put a clock of their own here, so that the schedule they count
// does not depend on how busy the machine is.
struct ProbeClock
{
    std::function<Ticker::Clock::time_point()> now = Ticker::Clock::now;
    std::function<void(Ticker::Clock::time_point)> sleepUntil
            = [](Ticker::Clock::time_point until) {
                  std::this_thread::sleep_until(until);
              };
};

class Service
{
public:
    // Used for the readiness probe, Ping.
    application::App useCases;
    // The started engine; set only once it answered a probe, or once a stop
    // request ended the probe while it still ran, so that the way out ends it.
    std::optional<Process> process;
    // Why the engine Run started may outlive us (Process::untiedReason);
    // none when it ends with us or nothing was started.
    ErrorValue untiedReason;
    // The probe timer's period; tests shorten it.
    std::chrono::milliseconds period = probePeriod;
    ProbeClock clock;
    // Asked while Run waits for the next probe and while a probe waits for
    // its reply, every client::stopCheckInterval: once it returns true, Run
    // returns ProbeStoppedError. None: nothing stops the probe.
    std::function<bool()> stopRequested = {};

    // Starts the engine and probes it until it answers: none when it did,
    // the start failure at once, the last probe's error after the probe gave
    // up (the engine is then not recorded; it ends when we do), or
    // ProbeStoppedError when a stop was requested first, without starting
    // anything when it came before the start.
    // Blocks the calling thread for the whole wait. The engine's life is tied
    // to the thread that calls this (see startProcess): call it from the main
    // thread; from another the start fails.
    ErrorValue Run();

    // Terminates the engine if it answered a probe: none when there was
    // nothing to do, the engine has ended on its own (before or during the
    // call), or the termination succeeded; the system's error when it refuses.
    ErrorValue Kill();
};

Service NewBackendService(application::App useCases);

// The process-creation attributes of the engine: its first window is hidden.
SysProcAttr getSysProcAttr();

} // namespace service
