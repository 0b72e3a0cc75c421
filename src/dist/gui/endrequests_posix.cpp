#include "dist/gui/endrequests.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gui {

namespace {

// A hang-up (the terminal or the session went away) asks us to end as much
// as the other two.
constexpr std::array caughtSignals{SIGTERM, SIGINT, SIGHUP};

// A signal handler may do next to nothing: it writes one byte into this
// socket pair, whose other end the event loop watches (the self-pipe way).
std::array<int, 2> requestSockets{-1, -1};
constexpr int writeEnd = 0;
constexpr int readEnd = 1;
// Requests are read away in chunks of this size; any size would do.
constexpr std::size_t drainBufferBytes = 16;

// Set by the signal handler, which only a lock-free atomic may be.
std::atomic<bool> requestCaught{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onEndSignal(int signal)
{
    const int savedErrno = errno;
    requestCaught = true;
    const char byte = static_cast<char>(signal);
    // A full socket already holds a request; the byte is not needed.
    [[maybe_unused]] const auto written = ::write(requestSockets[writeEnd], &byte, 1);
    // A second request while the engine is being stopped ends the process at
    // once, as a user who insists expects.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
    errno = savedErrno;
}

// Whoever started us ignored it on purpose: nohup ignores SIGHUP so that we
// outlive the terminal, a shell ignores SIGINT for its background jobs so
// that Ctrl+C does not reach them.
bool inheritedIgnored(int signal)
{
    struct sigaction current = {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

void catchEndRequests()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requestSockets.data()) != 0)
        return; // the requests keep their default: the process ends at once
    ::fcntl(requestSockets[writeEnd], F_SETFL, O_NONBLOCK);
    ::fcntl(requestSockets[readEnd], F_SETFL, O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : caughtSignals) {
        if (!inheritedIgnored(signal))
            ::sigaction(signal, &action, nullptr);
    }
}

bool endRequested()
{
    return requestCaught;
}

void quitOnEndRequests(std::function<void()> quit)
{
    if (requestSockets[readEnd] < 0)
        return;
    // Lives as long as the application; a byte already waiting fires it as
    // soon as the event loop runs.
    auto *notifier = new QSocketNotifier(requestSockets[readEnd], QSocketNotifier::Read,
                                         QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
        // Every byte waiting is one request; one quit answers them all.
        std::array<char, drainBufferBytes> bytes;
        while (::read(requestSockets[readEnd], bytes.data(), bytes.size()) > 0) { }
        quit();
    });
}

} // namespace gui
