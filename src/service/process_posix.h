#pragma once

// The parts of POSIX process control (process_posix.cpp) that its tests drive
// directly, with the system calls they replace.

#include "service/process.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include <sys/types.h>

namespace service::posix {

// When the open descriptors can neither be closed as a range nor listed, the
// child closes the numbers below this one by one: about 20 ms of calls.
// Descriptors above it then stay open: only a process that raised its limit
// reaches them, and this one holds a few dozen.
inline constexpr int blindlyClosedDescriptors = 65536;
// Where the kernel lists the descriptors open in the calling process.
inline constexpr const char *openDescriptorsDirectory = "/proc/self/fd";
// One read of that listing; it lives on the child's stack.
inline constexpr std::size_t descriptorListingReadBytes = 4096;

// The system calls that close the child's descriptors between fork and exec,
// so all async-signal-safe. Each returns what the system call does (-1 with
// errno on failure).
struct DescriptorCalls
{
    // close_range(first, last, 0); fails on a kernel without it, or where a
    // filter refuses it.
    int (*closeRange)(unsigned first, unsigned last);
    // Opens a directory to be read with readDirectory.
    int (*openDirectory)(const char *path);
    // getdents64: the bytes of whole records read into buffer, 0 at the end.
    long (*readDirectory)(int fd, void *buffer, std::size_t bytes);
    int (*close)(int fd);
};

extern const DescriptorCalls systemDescriptorCalls;

// Closes every descriptor from first up but keep. The cost follows the
// descriptors open, not the limit on them: close_range where the kernel has
// it, else one close per descriptor listed in openDescriptorsDirectory, and
// only when that cannot be read, one close per number up to highest, but
// never beyond blindlyClosedDescriptors.
void closeDescriptorsFrom(int first, int keep, int highest,
                          const DescriptorCalls &calls = systemDescriptorCalls);

// Starts the thread that waits for a started program to end, detached; throws
// std::system_error, as std::thread does, when the system gives no thread.
using ThreadStart = void (*)(std::function<void()> body);
void startDetachedThread(std::function<void()> body);

// Sends a signal to a started program, as kill(2) does: 0, or -1 with errno.
// Process::kill calls it once it has seen that the program has not ended, and
// the program may end on its own in between; tests end it there.
using SignalSend = std::function<int(pid_t pid, int signal)>;
int sendSignal(pid_t pid, int signal);

// startProcess of process.h, with the waiting thread started by startThread
// and the program's signals sent by send.
std::pair<Process, ErrorValue> startProcess(const std::string &name, const SysProcAttr &attr,
                                            ThreadStart startThread, SignalSend send = sendSignal);

} // namespace service::posix
