#pragma once

#include <functional>

namespace gui {

// The system's requests that this process end: SIGTERM, SIGINT and SIGHUP on POSIX,
// the end of the user's session on Windows. They take the same way out as the
// tray's "Sair", so the engine is stopped before the process ends. A signal
// the process was started with ignored (nohup, a shell's background job)
// stays ignored.

// Starts catching the requests, from start-up on: one that comes before
// quitOnEndRequests is kept for it instead of ending the process at once.
// Call once, on the main thread, before any other thread exists.
void catchEndRequests();

// Whether a request to end has been caught since catchEndRequests, for the
// start-up, which runs before the event loop that quitOnEndRequests serves.
// Safe on any thread.
bool endRequested();

// Has quit called at each request from now on, and at once for a request
// already caught. quit may run on any thread and must only ask the event loop
// to end. Call once, on the GUI thread, once the application object exists.
void quitOnEndRequests(std::function<void()> quit);

} // namespace gui
