#pragma once

// Process control, the part of the launcher that differs per platform
// (process_posix.cpp, process_windows.cpp): start a program that ends when we
// do, and terminate it earlier.

#include "cairnworks/errors/error_value.h"

#include <memory>
#include <string>
#include <utility>

namespace service {

using cairnworks::errors::ErrorValue;

// Process-creation attributes. Only Windows shows windows a program may hide;
// elsewhere the attributes are accepted and have nothing to act on.
struct SysProcAttr
{
    bool HideWindow = false;
};

// A started program. Copies share the same process; the handle stays valid
// after the program has ended, so terminating it then does nothing instead of
// hitting another process that reuses its id.
class Process
{
public:
    struct State;

    Process() = default;
    explicit Process(std::shared_ptr<State> state, ErrorValue untiedReason = {})
        : m_state(std::move(state))
        , m_untiedReason(std::move(untiedReason))
    { }

    // The operating system's id of the process; 0 for an empty handle.
    long pid() const;

    // Why the process does not end when we do, as startProcess means it to:
    // none when it does.
    const ErrorValue &untiedReason() const { return m_untiedReason; }

    // Whether the process has not ended yet; false for an empty handle. One
    // that has ended counts as ended before anything has reaped it, and
    // asking reaps nothing.
    bool running() const;

    // Terminates the process at once, without asking it to close first:
    // none once it has ended, also when it ended on its own before or during
    // the call; the system's error when it refuses. Windows hands exitCode to
    // the process; POSIX cannot choose an exit code: the process ends by
    // SIGKILL and its status reports that signal.
    ErrorValue kill(int exitCode) const;

private:
    std::shared_ptr<State> m_state;
    ErrorValue m_untiedReason;
};

// Starts the program `name` with no arguments (its command line is the name
// alone). A relative name is looked up first in the working directory, then
// along the executable search path. The program inherits our working
// directory and environment, its standard streams are the null device, and
// nothing waits for it. It does not outlive us, however we end: on Linux it is
// killed when the thread that started it ends, so only the main thread may
// start it (from any other this fails); on Windows it is in a job that ends
// with us, and where the system allows it no such job it runs untied, with
// the reason in Process::untiedReason.
std::pair<Process, ErrorValue> startProcess(const std::string &name, const SysProcAttr &attr);

} // namespace service
