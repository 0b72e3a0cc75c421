#pragma once

// Threads that the system denies what a sandbox or a trimmed kernel may deny
// the client, so that the client's other ways are tested for real.

#include <functional>
#include <string>

namespace peer_testing {

enum class Denied {
    // socket(AF_NETLINK, ..., NETLINK_SOCK_DIAG) fails with EPERM, as under
    // a seccomp or AppArmor rule
    socketDiagnostics,
    // that, and every file open fails with EPERM: /proc/net/tcp among them
    socketDiagnosticsAndFiles,
};

// Empty when a thread can be denied things here; otherwise why it cannot.
std::string whyNothingCanBeDenied();

// Runs work on a thread of its own that the kernel denies what is named, and
// returns once work has returned. Throws std::system_error when the thread
// cannot be restricted (work then does not run).
void runDenied(Denied denied, const std::function<void()> &work);

} // namespace peer_testing
