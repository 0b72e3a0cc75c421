// The application's part in the process-control tests: starts
// "backend-service.exe" from its working directory as the launcher does, then
// waits to be killed, so a test can see whether the engine outlives it.

#include "service/process.h"

#include <iostream>

#include <unistd.h>

int main()
{
    // Kept for the whole run, as the launcher keeps its engine.
    const auto [engine, err] = service::startProcess("backend-service.exe", {true});
    if (err) {
        std::cerr << err.text() << "\n";
        return 1;
    }
    for (;;)
        pause();
}
