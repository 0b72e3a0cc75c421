#include "dist/gui/endrequests.h"

#include <QtTest>

#include <csignal>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How the signal stood when the requests began to be caught: as the
// process inherited it, or as something in it set it since.
enum class Inherited { byDefault, ignored, handled };

// What became of the signal raised afterwards, told by the child's exit
// status; `ended` when the signal ended the child.
enum class Outcome { caught = 10, stillIgnored, handledAsInherited, ended, reportedTooEarly };

// Named in a failure's message.
char *toString(Outcome outcome)
{
    switch (outcome) {
    case Outcome::caught:
        return qstrdup("caught");
    case Outcome::stillIgnored:
        return qstrdup("still ignored");
    case Outcome::handledAsInherited:
        return qstrdup("handled as inherited");
    case Outcome::ended:
        return qstrdup("ended the process");
    case Outcome::reportedTooEarly:
        return qstrdup("reported before it came");
    }
    return qstrdup("unknown");
}

} // namespace

Q_DECLARE_METATYPE(Inherited)
Q_DECLARE_METATYPE(Outcome)

namespace {

volatile sig_atomic_t inheritedHandlerRan = 0;

extern "C" void inheritedHandler(int)
{
    inheritedHandlerRan = 1;
}

void setDisposition(int signal, Inherited inherited)
{
    struct sigaction action = {};
    action.sa_handler = inherited == Inherited::byDefault ? SIG_DFL
            : inherited == Inherited::ignored             ? SIG_IGN
                                                          : inheritedHandler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

bool isIgnored(int signal)
{
    struct sigaction current = {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// In the child: the signal as inherited, then the requests caught, then the
// signal raised.
[[noreturn]] void raiseAfterCatching(int signal, Inherited inherited)
{
    setDisposition(signal, inherited);
    gui::catchEndRequests();
    if (gui::endRequested())
        ::_exit(static_cast<int>(Outcome::reportedTooEarly));
    std::raise(signal);
    const Outcome outcome = gui::endRequested() ? Outcome::caught
            : inheritedHandlerRan               ? Outcome::handledAsInherited
            : isIgnored(signal)                 ? Outcome::stillIgnored
                                                : Outcome::ended;
    ::_exit(static_cast<int>(outcome));
}

Outcome outcomeOf(int signal, Inherited inherited)
{
    const pid_t child = ::fork();
    if (child == 0)
        raiseAfterCatching(signal, inherited);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return Outcome::ended;
    return static_cast<Outcome>(WEXITSTATUS(status));
}

} // namespace

// Each case runs in a child of its own: the requests are caught once per
// process, and the signal's disposition must be the one the case sets. The
// way the event loop is told is covered end to end.
class EndRequestsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalIsCaughtUnlessInheritedIgnored_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<Inherited>("inherited");
        QTest::addColumn<Outcome>("outcome");
        const std::pair<int, const char *> endSignals[]
                = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
        for (const auto &[signal, name] : endSignals) {
            QTest::addRow("%s at its default", name)
                    << signal << Inherited::byDefault << Outcome::caught;
            // As nohup and a shell's background jobs leave it.
            QTest::addRow("%s ignored", name)
                    << signal << Inherited::ignored << Outcome::stillIgnored;
            QTest::addRow("%s handled", name) << signal << Inherited::handled << Outcome::caught;
        }
    }

    // Caught: the process goes on, and the request is reported from then on.
    void signalIsCaughtUnlessInheritedIgnored()
    {
        QFETCH(int, signal);
        QFETCH(Inherited, inherited);
        QFETCH(Outcome, outcome);
        QCOMPARE(outcomeOf(signal, inherited), outcome);
    }
};

QTEST_APPLESS_MAIN(EndRequestsTest)

#include "endrequests_test.moc"
