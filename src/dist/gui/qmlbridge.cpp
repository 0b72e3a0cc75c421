#include "dist/gui/qmlbridge.h"

#include "application/application.h"
#include "client/commands/clientinfo/command.h"
#include "client/commands/clientstatus/command.h"
#include "dist/gui/conversions.h"
#include "dist/gui/resources.h"
#include "dist/gui/results.h"

#include <QMetaType>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace gui {

// What the start-up request's worker watches while its failure waits for
// the engine's next word.
struct StartUpWatch
{
    // Whether an engine's answer, not a fallback, made the initial load.
    std::atomic<bool> answered{false};
    // Whether a status tick's client-information request has failed. The
    // status poller, one worker, alone sets it; it starts after the
    // construction, so every tick's request is sent after the start-up one.
    std::atomic<bool> tickFailed{false};
};

namespace {

// A failure is not the engine's word on the start-up load, but only an engine
// that runs can say more: where none does, the failure stands at once; where
// one does, the next status tick decides. Returns at once without a running
// engine; else once an answer has made the initial load, once a status
// tick's request has failed too, once the start-up deadline has passed on
// the client's clock, once the engine has ended, once the bridge is gone, or
// once the stop has begun. Looks as often as a waiting exchange looks for a
// stop.
void awaitTheEnginesNextWord(const application::App &useCases,
                             const std::function<bool()> &engineRuns,
                             std::chrono::steady_clock::time_point deadline,
                             const std::weak_ptr<const StartUpWatch> &startUp)
{
    for (;;) {
        const auto watch = startUp.lock();
        if (!watch || watch->answered || watch->tickFailed || useCases.shutdown->Begun()
            || !engineRuns || !engineRuns() || useCases.client.now() >= deadline)
            return;
        std::this_thread::sleep_for(client::stopCheckInterval);
    }
}

template<class Handler, class... Args>
void relay(const Handler &handler, Args &&...args)
{
    if (handler)
        handler(std::forward<Args>(args)...);
}

} // namespace

QmlBridge::QmlBridge(QObject *parent)
    : QObject(parent)
    , m_startUp(std::make_shared<StartUpWatch>())
{
    qRegisterMetaType<QmlBridge *>();
    init();
}

QmlBridge::QmlBridge(const InitialLoad &load, QObject *parent)
    : QObject(parent)
    , m_startUp(std::make_shared<StartUpWatch>())
{
    qRegisterMetaType<QmlBridge *>();
    // Ranked as an answer placed now, as a change the user makes here is;
    // like any result, left out once the process has begun to stop.
    if (load)
        Unit::change([] {}, load).applyTo(*this);
    m_startUp->answered = true;
    setIsLoaded(true);
}

void QmlBridge::init()
{
    setMacAddress(shownText(resources.mac));
    // The splash is shown meanwhile and routes once an answer is in, or this
    // request's fallback: a slow engine still decides where the user lands,
    // a silent one cannot hold up the window past the deadline, one that
    // fails only this request (closes it, or answers it with an error) is
    // heard at the next status tick, and without an engine the login screen
    // comes at once.
    runOffGuiThread(*this,
                    [useCases = resources.useCases, engineRuns = resources.engineRuns,
                     startUp = std::weak_ptr<const StartUpWatch>(m_startUp)] {
                        return Unit::read(
                                [&] {
                                    const auto deadline = useCases.client.now()
                                            + useCases.client.settings().exchangeDeadline;
                                    auto info = useCases.FetchClientInformation();
                                    if (!info.answered)
                                        awaitTheEnginesNextWord(useCases, engineRuns, deadline,
                                                                startUp);
                                    return info;
                                },
                                [](ResultWriter &w, const auto &info) {
                                    w.writeClientInformation(info.reply, InfoRequest::initialLoad);
                                });
                    });
}

void QmlBridge::syncStatus(const client::commands::clientstatus::Response &status)
{
    const QPointer<QmlBridge> bridge(this);
    applyOnGuiThread(bridge,
                     Unit::signalsOnly([upload = status.Upload,
                                        download = status.Download](ResultSignals &s) {
                         s.emitSignal<&QmlBridge::uploadStatusSignal>(
                                 shownText(upload.ProcessingStatus), narrowCount(upload.TotalSent),
                                 narrowCount(upload.TotalDocuments), upload.HasDocumentError);
                         s.emitSignal<&QmlBridge::downloadStatusSignal>(
                                 shownText(download.ProcessingStatus),
                                 narrowCount(download.TotalDownloaded));
                     }));
    bool answered = false;
    applyOnGuiThread(bridge,
                     Unit::read(
                             [&] {
                                 auto info = resources.useCases.FetchClientInformation();
                                 answered = info.answered;
                                 return info;
                             },
                             [](ResultWriter &w, const auto &info) {
                                 w.writeClientInformation(info.reply, InfoRequest::statusTick);
                             }));
    // Told after the tick's result is posted, so that a start-up fallback it
    // lets go is applied after it.
    if (!answered)
        m_startUp->tickFailed = true;
}

// Per property, a result's write stands against every older result, and
// against a newer one unless the engine answered that one: an answer replaces
// the fallback of a newer request, while a fallback gives way to whatever a
// newer request wrote. A newer fallback does replace an older answer.
bool QmlBridge::admits(Property property, std::uint64_t request, bool answered)
{
    const auto index = static_cast<std::size_t>(property);
    if (m_answeredBy[index] > request || (!answered && m_writtenBy[index] > request))
        return false;
    m_writtenBy[index] = std::max(m_writtenBy[index], request);
    if (answered)
        m_answeredBy[index] = request;
    return true;
}

bool QmlBridge::takesInitialLoad(bool answered, InfoRequest from)
{
    if (m_startUp->answered)
        return false;
    if (answered) {
        m_startUp->answered = true;
        return true;
    }
    return from == InfoRequest::initialLoad;
}

template<class T, class Signal>
void QmlBridge::store(T &member, const T &value, Signal changed)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(this->*changed)(member, QPrivateSignal());
}

void QmlBridge::setIsAuthenticated(bool isAuthenticated)
{
    store(m_isAuthenticated, isAuthenticated, &QmlBridge::isAuthenticatedChanged);
}

void QmlBridge::setUploadFolderPaths(const QString &uploadFolderPaths)
{
    store(m_uploadFolderPaths, uploadFolderPaths, &QmlBridge::uploadFolderPathsChanged);
}

void QmlBridge::setDownloadFolderPath(const QString &downloadFolderPath)
{
    store(m_downloadFolderPath, downloadFolderPath, &QmlBridge::downloadFolderPathChanged);
}

void QmlBridge::setHostName(const QString &hostName)
{
    store(m_hostName, hostName, &QmlBridge::hostNameChanged);
}

void QmlBridge::setUserEmail(const QString &userEmail)
{
    store(m_userEmail, userEmail, &QmlBridge::userEmailChanged);
}

void QmlBridge::setWebDetailLink(const QString &webDetailLink)
{
    store(m_webDetailLink, webDetailLink, &QmlBridge::webDetailLinkChanged);
}

void QmlBridge::setLogsPath(const QString &logsPath)
{
    store(m_logsPath, logsPath, &QmlBridge::logsPathChanged);
}

void QmlBridge::setMacAddress(const QString &macAddress)
{
    store(m_macAddress, macAddress, &QmlBridge::macAddressChanged);
}

void QmlBridge::setIsMainTourViewed(bool isMainTourViewed)
{
    store(m_isMainTourViewed, isMainTourViewed, &QmlBridge::isMainTourViewedChanged);
}

void QmlBridge::setIsConfigTourViewed(bool isConfigTourViewed)
{
    store(m_isConfigTourViewed, isConfigTourViewed, &QmlBridge::isConfigTourViewedChanged);
}

void QmlBridge::setIsLoaded(bool isLoaded)
{
    if (m_isLoaded == isLoaded)
        return;
    m_isLoaded = isLoaded;
    Q_EMIT isLoadedChanged(m_isLoaded, QPrivateSignal());
}

void QmlBridge::ConnectAuthenticate(AuthenticateHandler handler)
{
    m_authenticate = std::move(handler);
}

void QmlBridge::ConnectLogout(LogoutHandler handler)
{
    m_logout = std::move(handler);
}

void QmlBridge::ConnectSaveConfigs(SaveConfigsHandler handler)
{
    m_saveConfigs = std::move(handler);
}

void QmlBridge::ConnectValidateUploadFolder(ValidateUploadFolderHandler handler)
{
    m_validateUploadFolder = std::move(handler);
}

void QmlBridge::ConnectValidateDownloadFolder(ValidateDownloadFolderHandler handler)
{
    m_validateDownloadFolder = std::move(handler);
}

void QmlBridge::ConnectSetMainTourIsViewed(SetMainTourIsViewedHandler handler)
{
    m_setMainTourIsViewed = std::move(handler);
}

void QmlBridge::ConnectSetConfigTourIsViewed(SetConfigTourIsViewedHandler handler)
{
    m_setConfigTourIsViewed = std::move(handler);
}

void QmlBridge::ConnectCheckUploadFolders(CheckUploadFoldersHandler handler)
{
    m_checkUploadFolders = std::move(handler);
}

void QmlBridge::authenticate(const QString &email, const QString &password)
{
    relay(m_authenticate, email, password);
}

void QmlBridge::logout()
{
    relay(m_logout);
}

void QmlBridge::saveConfigs(const QStringList &uploadFolder, const QString &downloadFolder)
{
    relay(m_saveConfigs, uploadFolder, downloadFolder);
}

void QmlBridge::validateUploadFolder(const QString &folder)
{
    relay(m_validateUploadFolder, folder);
}

void QmlBridge::validateDownloadFolder(const QString &folder)
{
    relay(m_validateDownloadFolder, folder);
}

void QmlBridge::setMainTourIsViewed()
{
    relay(m_setMainTourIsViewed);
}

void QmlBridge::setConfigTourIsViewed()
{
    relay(m_setConfigTourIsViewed);
}

void QmlBridge::checkUploadFolders()
{
    relay(m_checkUploadFolders);
}

} // namespace gui

#include "moc_qmlbridge.cpp"
