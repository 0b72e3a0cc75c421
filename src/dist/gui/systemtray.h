#pragma once

#include <QSystemTrayIcon>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <string_view>

namespace client::commands::clientstatus {
struct Response;
}

namespace gui {

inline constexpr const char *notificationTitle = "Trevolin";
inline constexpr std::chrono::milliseconds notificationDuration{5000};

inline constexpr const char *downloadFinishedMessage = "O download dos documentos terminou";
inline constexpr const char *uploadFinishedMessage = "O envio dos documentos terminou";
inline constexpr const char *connectionLostMessage = "Sem conexão com a internet";

inline constexpr const char *handOffFailureMessage
        = "[SystemTray::triggerSlot] Recovered from panic!";

// The tray icon. Besides its base's icon, menu and balloons it decides which
// engine states deserve a notification, and it carries the hand-off through
// which any thread has a callable run on the GUI thread.
class QSystemTrayIconCustomSlot : public QSystemTrayIcon
{
    Q_OBJECT

public:
    explicit QSystemTrayIconCustomSlot(QObject *parent = nullptr);

    // Has fn run on the GUI thread under a guard that logs its failure:
    // at once when called there, otherwise once the event loop takes it, in
    // the order of the calls. Never waits for fn and never fails.
    void TriggerSlot(std::function<void()> fn);

    // Decide on this tick's notifications; called only by the status poller's
    // worker, download first, with the same reply.
    void showDownloadStatus(const client::commands::clientstatus::Response &status);
    void showUploadStatus(const client::commands::clientstatus::Response &status);

    // Touched only by the status poller's worker, so they need no lock.
    bool InternetConnectionTrayViewed = false;
    bool DownloadCompletedTrayViewed = false;
    bool UploadCompletedTrayViewed = false;

public Q_SLOTS:
    // Runs the callable registered under the key ff; on the GUI thread only.
    void triggerSlot(quintptr ff);

protected:
    // The one place a status notification reaches the desktop; a headless
    // test observes notifications here, since it has no tray host.
    virtual void presentMessage(const QString &title, const QString &message, MessageIcon icon,
                                int millisecondsTimeoutHint);

private:
    void followStatus(std::string_view processingStatus, bool &completedViewed,
                      const char *finishedMessage);
    void notify(const QString &message, MessageIcon icon);
};

} // namespace gui
