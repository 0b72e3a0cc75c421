#pragma once

// The engine launcher: starts "backend-service.exe", waits until it answers
// the readiness probe, and terminates it at exit if it did.

#include "application/application.h"
#include "cairnworks/errors/error_value.h"
#include "service/process.h"

#include <chrono>
#include <optional>

namespace service {

using cairnworks::errors::ErrorValue;

// The engine's executable, relative, and the only word of its command line.
inline constexpr const char *backendExecutable = "backend-service.exe";
inline constexpr std::chrono::milliseconds probePeriod{200};
// Failed probes that are tolerated; the next failure ends the wait.
inline constexpr int toleratedProbeFailures = 50;
inline constexpr int terminationExitCode = 1;

// A probe waits at most half a period to connect and as long again for the
// reply, so it has ended when the next tick falls due: an engine that accepts
// and never answers is given up after the same 51 periods (10.2 s) as one that
// refuses, instead of 51 whole exchange deadlines.
constexpr std::chrono::milliseconds probeDeadlineFor(std::chrono::milliseconds period)
{
    return period / 2;
}

class Service
{
public:
    // Used for the readiness probe, Ping.
    application::App useCases;
    // The started engine; set only once it answered a probe.
    std::optional<Process> process;
    // The probe timer's period; tests shorten it.
    std::chrono::milliseconds period = probePeriod;

    // Starts the engine and probes it until it answers: none when it did,
    // the start failure at once, or the last probe's error after the probe
    // gave up (the engine is then left running and not recorded).
    // Blocks the calling thread for the whole wait.
    ErrorValue Run();

    // Terminates the engine if it answered a probe: none when there was
    // nothing to do or the termination succeeded.
    ErrorValue Kill();
};

Service NewBackendService(application::App useCases);

// The process-creation attributes of the engine: its first window is hidden.
SysProcAttr getSysProcAttr();

} // namespace service
