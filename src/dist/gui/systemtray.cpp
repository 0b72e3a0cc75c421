/*
 * Carries callables from any thread to the GUI thread and turns the engine's status replies into
 * tray notifications over that same path. TriggerSlot parks a callable in a process-wide registry
 * and sends only its integer key through Qt's meta-object call; triggerSlot takes the callable
 * back out and runs it guarded. followStatus compares a direction's status with flags that outlast
 * the tick, and what it decides to announce goes through notify and TriggerSlot to presentMessage.
 */
#include "dist/gui/systemtray.h"

#include "client/commands/clientstatus/command.h"
#include "dist/gui/stacktrace.h"
#include "impl/structlog/structlog.h"

#include <QMetaObject>
#include <QMetaType>

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace gui {

namespace {

namespace clientstatus = client::commands::clientstatus;

using Callable = std::function<void()>;
using Key = std::uint64_t;

// A narrower quintptr would cut the key, so such a build stops here.
static_assert(sizeof(quintptr) >= sizeof(Key), "hand-off keys travel as quintptr");

constexpr const char *missingCallableError = "no callable was registered under the delivered key";
constexpr const char *unknownFailureError = "the callable failed with an unknown exception";

// Pending callables by key, for the whole process. The lock is held for one
// insertion, look-up or removal, never while a callable runs.
class Registry
{
public:
    // A counter, not a clock, so two pending hand-offs never share a key and
    // one can never replace the other.
    Key insert(Callable fn)
    {
        // Relaxed order is enough: the counter only has to give distinct keys, while the mutex
        // orders access to the map.
        const Key key = m_nextKey.fetch_add(1, std::memory_order_relaxed);
        const std::lock_guard lock(m_mutex);
        m_pending[key] = std::move(fn);
        return key;
    }

    // Moves the callable out and drops its entry, so a key taken again, or never registered,
    // yields nullopt.
    std::optional<Callable> take(Key key)
    {
        Callable fn;
        {
            const std::lock_guard lock(m_mutex);
            const auto it = m_pending.find(key);
            if (it == m_pending.end())
                return std::nullopt;
            fn = std::move(it->second);
        }
        const std::lock_guard lock(m_mutex);
        m_pending.erase(key);
        return fn;
    }

private:
    std::atomic<Key> m_nextKey{1};
    std::mutex m_mutex;
    std::map<Key, Callable> m_pending;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

void logFailure(const std::string &error)
{
    // For an exception the stack is already unwound to runGuarded's handler, so the trace shows
    // who ran the callable, not where it threw.
    impl::structlog::StandardLogger()
            .WithFields({{"error", error}, {"stacktrace", currentStackTrace()}})
            .Error(handOffFailureMessage);
}

// Turns any failure of fn into one log entry, so the event loop carries on.
void runGuarded(const std::optional<Callable> &fn)
{
    try {
        // Covers both a key without an entry and an empty std::function that was registered.
        if (!fn || !*fn) {
            logFailure(missingCallableError);
            return;
        }
        (*fn)();
    } catch (const std::exception &e) {
        logFailure(e.what());
    } catch (...) {
        logFailure(unknownFailureError);
    }
}

} // namespace

QSystemTrayIconCustomSlot::QSystemTrayIconCustomSlot(QObject *parent)
    : QSystemTrayIcon(parent)
{
    // Registered under the name Q_ARG passes, since a queued call has to store a copy of its
    // argument.
    qRegisterMetaType<quintptr>("quintptr");
    qRegisterMetaType<QSystemTrayIconCustomSlot *>();
}

void QSystemTrayIconCustomSlot::TriggerSlot(std::function<void()> fn)
{
    // Insertion must come first: on the GUI thread invokeMethod runs triggerSlot before it
    // returns, and from another thread the event loop may take the key at once.
    const Key key = registry().insert(std::move(fn));
    QMetaObject::invokeMethod(this, "triggerSlot", Qt::AutoConnection,
                              Q_ARG(quintptr, static_cast<quintptr>(key)));
}

void QSystemTrayIconCustomSlot::triggerSlot(quintptr ff)
{
    runGuarded(registry().take(static_cast<Key>(ff)));
}

void QSystemTrayIconCustomSlot::presentMessage(const QString &title, const QString &message,
                                               MessageIcon icon, int millisecondsTimeoutHint)
{
    showMessage(title, message, icon, millisecondsTimeoutHint);
}

void QSystemTrayIconCustomSlot::notify(const QString &message, MessageIcon icon)
{
    // Captures copies, as the callable may run after notify has returned.
    TriggerSlot([this, message, icon] {
        presentMessage(QString::fromUtf8(notificationTitle), message, icon,
                       static_cast<int>(notificationDuration.count()));
    });
}

void QSystemTrayIconCustomSlot::showDownloadStatus(const clientstatus::Response &reply)
{
    followStatus(reply.Download.ProcessingStatus, DownloadCompletedTrayViewed,
                 downloadFinishedMessage);
}

void QSystemTrayIconCustomSlot::showUploadStatus(const clientstatus::Response &reply)
{
    followStatus(reply.Upload.ProcessingStatus, UploadCompletedTrayViewed, uploadFinishedMessage);
}

// A finished direction is announced once until it processes again; a lost
// connection once for both directions until either processes again.
void QSystemTrayIconCustomSlot::followStatus(std::string_view processingStatus,
                                             bool &completedViewed, const char *finishedMessage)
{
    // For example, finished, finished, processing, finished announces twice: at the first status
    // and at the last. A status matching none of the three branches leaves the flags as they are.
    if (processingStatus == clientstatus::statusFinished) {
        if (!completedViewed) {
            completedViewed = true;
            notify(QString::fromUtf8(finishedMessage), Information);
        }
    } else if (processingStatus == clientstatus::statusProcessing) {
        InternetConnectionTrayViewed = false;
        completedViewed = false;
    } else if (processingStatus == clientstatus::statusErrorConnection) {
        if (!InternetConnectionTrayViewed) {
            InternetConnectionTrayViewed = true;
            notify(QString::fromUtf8(connectionLostMessage), Critical);
        }
    }
}

} // namespace gui

#include "moc_systemtray.cpp"
