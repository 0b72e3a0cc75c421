/*
 * Runs test work on a short-lived thread under a seccomp filter, so that chosen system calls fail
 * with EPERM there and nowhere else in the caller's process. A Denied value becomes a BPF program,
 * which the new thread installs on itself before the work starts. A filter cannot be taken off
 * again, so it has to end with its thread. Errors and exceptions come back through locals that are
 * read after the join.
 */
#include "denied.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/netlink.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace peer_testing {

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t nativeArchitecture = 0;
#endif

// The calls that open a file by its name.
constexpr long fileOpenCalls[] = {
#ifdef __NR_open
        __NR_open,
#endif
        __NR_openat,
#ifdef __NR_openat2
        __NR_openat2,
#endif
};

// Where the low 32 bits of a system call's argument lie in seccomp_data.
constexpr std::uint32_t argumentOffset(std::size_t index)
{
    // On a little-endian machine argument 2 lies at 16 + 2 * 8 = 32; big endian keeps the low word
    // 4 bytes further on.
    const std::size_t lowWord = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 4;
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + index * sizeof(std::uint64_t)
                                      + lowWord);
}

std::vector<sock_filter> filterFor(Denied denied)
{
    const sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    const sock_filter deny = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM);
    const auto load = [](std::uint32_t offset) {
        return sock_filter BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset);
    };
    // Goes on to the next instruction when equal, skips it otherwise.
    const auto unlessEqual = [](std::uint32_t value) {
        return sock_filter BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1);
    };

    // Call numbers differ between architectures, so a call made under another one is allowed
    // before its number is looked at. The number then stays loaded for the comparisons that
    // follow.
    std::vector<sock_filter> program = {
            load(offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nativeArchitecture, 1, 0),
            allow,
            load(offsetof(seccomp_data, nr)),
    };
    if (denied == Denied::socketDiagnosticsAndFiles) {
        for (const long call : fileOpenCalls) {
            program.push_back(unlessEqual(static_cast<std::uint32_t>(call)));
            program.push_back(deny);
        }
    }
    // Has to come last: each path through it returns a verdict, and its first comparison needs the
    // call number still loaded, before the arguments replace it.
    const std::vector<sock_filter> diagnosticsSocket = {
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 1, 0),
            allow,
            load(argumentOffset(0)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 1, 0),
            allow,
            load(argumentOffset(2)),
            unlessEqual(NETLINK_SOCK_DIAG),
            deny,
            allow,
    };
    program.insert(program.end(), diagnosticsSocket.begin(), diagnosticsSocket.end());
    return program;
}

// Restricts the calling thread alone; 0, or the errno of the failure.
int restrictThisThread(Denied denied)
{
    if (nativeArchitecture == 0)
        return ENOSYS;
    std::vector<sock_filter> program = filterFor(denied);
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // Without no_new_privs the kernel refuses a filter from a thread that lacks CAP_SYS_ADMIN.
    // Flags of 0 leave the process's other threads unrestricted.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0)
        return errno;
    return 0;
}

} // namespace

std::string whyNothingCanBeDenied()
{
    static const std::string why = [] {
        int error = 0;
        // The probe installs a real filter, so it must not run on the caller's thread.
        std::thread([&error] { error = restrictThisThread(Denied::socketDiagnostics); }).join();
        if (error == 0)
            return std::string();
        return "cannot install a seccomp filter: "
                + std::error_code(error, std::system_category()).message();
    }();
    return why;
}

void runDenied(Denied denied, const std::function<void()> &work)
{
    int error = 0;
    std::exception_ptr thrown;
    std::thread([&] {
        error = restrictThisThread(denied);
        if (error != 0)
            return;
        // An exception that left the thread's function would end the process.
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
    }).join();
    if (error != 0)
        throw std::system_error(error, std::system_category(), "seccomp");
    if (thrown)
        std::rethrow_exception(thrown);
}

} // namespace peer_testing
