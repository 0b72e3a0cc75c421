// The process entry: prepares the process-wide context, launches the engine,
// runs the interface until the user ends it and terminates the engine, all
// under a last-resort guard that logs an unexpected failure instead of
// letting it end the process silently.

#include "dist/gui/brokenpipes.h"
#include "dist/gui/endrequests.h"
#include "dist/gui/guard.h"
#include "dist/gui/gui.h"
#include "dist/gui/programpath.h"
#include "dist/gui/resources.h"
#include "dist/gui/standardstreams.h"
#include "impl/logging/logger.h"
#include "impl/structlog/structlog.h"
#include "service/exec.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

void startAndStop(int &argc, char **argv)
{
    using gui::resources;

    // From here on, the system's request to end waits for the event loop,
    // which ends as on "Sair", so the engine started below is stopped.
    gui::catchEndRequests();

    // The file hook is not installed yet: this entry reaches only the
    // logger's own output, and it carries no process fields.
    if (auto err = resources.setupClient(gui::programPath(argc > 0 ? argv[0] : nullptr))) {
        impl::structlog::StandardLogger().WithError(err).Error(
                "An error occurred while setting the client");
    }
    resources.initLogger();
    resources.useCases.logger = resources.logger;
    impl::logging::SetupHooks();

    resources.logger.Info("Starting backend service...");
    // Started from the main thread, which lives as long as the process: the
    // engine is tied to the thread that starts it and ends with it.
    auto backend = service::NewBackendService(resources.useCases);
    // A request to end that comes before the engine answered ends the run
    // there: no interface is built, and an engine that was started and still
    // runs is stopped below.
    backend.stopRequested = gui::endRequested;
    const auto err = backend.Run();
    const bool stopped = err.as<service::ProbeStoppedError>() != nullptr;
    if (backend.untiedReason) {
        resources.logger.WithError(backend.untiedReason)
                .Error("The backend service was started without being tied to the application");
    }
    if (err && !stopped) {
        resources.logger.WithError(err).Error(
                "An unknown error occurred while running backend service");
    }

    if (!stopped) {
        // Only an engine that runs may still answer what fails at first.
        resources.engineRuns = [engine = backend.process] {
            return engine && engine->running();
        };
        resources.logger.Info("Starting interface...");
        gui::newGuiInterface(argc, argv);
    }

    // Requests still waiting fail once the engine is ended: from here on
    // they neither log nor change what the window shows.
    resources.useCases.shutdown->Begin();
    resources.logger.Info("Stopping backend service...");
    if (auto err = backend.Kill())
        resources.logger.WithError(err).Error("An error occurred to stop the backend service");
}

// Ends the process with status 0 without tearing anything down: the
// interface's objects stay, and workers still running (the status poller,
// slot workers) end with the process instead of racing static destructors.
[[noreturn]] void endProcess()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

} // namespace

int main(int argc, char *argv[])
{
    gui::openClosedStandardStreams();
    gui::ignoreBrokenPipes();
    try {
        startAndStop(argc, argv);
    } catch (...) {
        gui::logPanic(gui::currentFailure());
    }
    endProcess();
}
