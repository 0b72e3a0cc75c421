#include "dist/gui/qmlbridge.h"

#include "application/application.h"
#include "client/commands/clientinfo/command.h"
#include "client/commands/clientstatus/command.h"
#include "dist/gui/conversions.h"
#include "dist/gui/gui.h"
#include "dist/gui/resources.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMetaType>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace gui {

namespace {

constexpr const char *emptyFolderList = "null";
constexpr const char *logsAddressPrefix = "file:///";

// Each folder's code is cut as every engine text the window shows; its path
// stays whole, since "Salvar" sends it back to the engine.
QString folderListJson(const std::vector<Folder> &folders)
{
    if (folders.empty())
        return QString::fromLatin1(emptyFolderList);
    std::string json = "[";
    for (const Folder &folder : folders) {
        if (json.size() > 1)
            json += ',';
        json += impl::jsonrecord::Encode(Folder{std::string(shownPart(folder.Code)), folder.Path});
    }
    json += ']';
    return fromStd(json);
}

std::atomic<std::uint64_t> lastRequestTicket{0};
std::atomic<int> unitsUnderWay{0};

// The one way a result reaches the bridge, for a result already counted in
// unitsUnderWay: posted to the GUI thread and applied there in one step,
// unless the bridge is gone meanwhile or the process has begun to stop;
// counted off once it has been applied or dropped.
//
// Results reach the bridge through a queued call of their own rather than the
// tray's registry and triggerSlot: the bridge and its handlers need no tray
// (the bridge exists before it and is tested without one), and a queued call
// carries its unit itself, so no key can collide and drop a result. A unit
// that fails is no tray's to log: like any event handler's failure it
// reaches the application's guard, which ends the run.
void post(const QPointer<QmlBridge> &bridge, Unit unit)
{
    QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [bridge, unit = std::move(unit)] {
                if (bridge)
                    unit.applyTo(*bridge);
                unitsUnderWay.fetch_sub(1);
            },
            Qt::QueuedConnection);
}

// A failure is not the engine's word on the start-up load, but only an engine
// that runs can say more: where none does, the failure stands at once; where
// one does, the next status tick decides. Returns at once without a running
// engine; else once an answer has made the initial load, once a status
// tick's request sent after the start-up request (after the ticksBefore
// sent before it) has failed too, once the start-up deadline has passed on
// the client's clock, once the engine has ended, once the bridge is gone, or
// once the stop has begun. Looks as often as a waiting exchange looks for a
// stop.
template<class Watch>
void awaitTheEnginesNextWord(const application::App &useCases,
                             const std::function<bool()> &engineRuns, std::uint64_t ticksBefore,
                             std::chrono::steady_clock::time_point deadline,
                             const std::weak_ptr<const Watch> &startUp)
{
    for (;;) {
        const auto watch = startUp.lock();
        if (!watch || watch->answered || watch->newestFailedTick > ticksBefore
            || useCases.shutdown->Begun() || !engineRuns || !engineRuns()
            || useCases.client.now() >= deadline)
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

Unit::RequestTicket Unit::takeTicket()
{
    return lastRequestTicket.fetch_add(1, std::memory_order_relaxed) + 1;
}

Unit Unit::signalsOnly(std::function<void(ResultSignals &)> emits)
{
    // Placed all the same, so that every unit has the one form; ranking
    // compares only writes, and this unit has none.
    return Unit({takeTicket(), false}, [emits = std::move(emits)](ResultWriter &w) { emits(w); });
}

void Unit::applyTo(QmlBridge &bridge) const
{
    Q_ASSERT(QThread::currentThread() == bridge.thread());
    if (resources.useCases.shutdown->Begun())
        return;
    ResultWriter writer(bridge, m_from);
    m_apply(writer);
}

QmlBridge::QmlBridge(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QmlBridge *>();
    init();
}

QmlBridge::QmlBridge(const InitialLoad &load, QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QmlBridge *>();
    if (load) {
        ResultWriter writer(*this, {Unit::takeTicket(), true});
        load(writer);
    }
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
                     startUp = std::weak_ptr<const StartUpWatch>(m_startUp),
                     ticksBefore = m_startUp->ticksSent.load()] {
                        return Unit::read(
                                [&] {
                                    const auto deadline = useCases.client.now()
                                            + useCases.client.settings().exchangeDeadline;
                                    auto info = useCases.FetchClientInformation();
                                    if (!info.answered)
                                        awaitTheEnginesNextWord(useCases, engineRuns, ticksBefore,
                                                                deadline, startUp);
                                    return info;
                                },
                                [](ResultWriter &w, const auto &info) {
                                    w.writeClientInformation(info.reply, InfoRequest::initialLoad);
                                });
                    });
}

void ResultWriter::writeClientInformation(const client::commands::clientinfo::Response &info,
                                          QmlBridge::InfoRequest from)
{
    if (m_from.answered && !m_bridge.m_startUp->answered) {
        m_bridge.m_startUp->answered = true;
        writeInitialLoad(info);
        return;
    }
    switch (from) {
    case QmlBridge::InfoRequest::initialLoad:
        // An answer that came first is the initial load; this request's
        // fallback, or its late answer, has nothing to add.
        if (!m_bridge.m_startUp->answered)
            writeInitialLoad(info);
        return;
    case QmlBridge::InfoRequest::statusTick:
        writeAccount(info, AccountScope::session);
        return;
    case QmlBridge::InfoRequest::login:
        writeAccount(info);
        write(QmlBridge::Property::macAddress, &QmlBridge::setMacAddress, shownText(resources.mac));
        return;
    }
}

void ResultWriter::writeInitialLoad(const client::commands::clientinfo::Response &info)
{
    writeAccount(info);
    // Whole: the configuration screen sends it back on "Salvar".
    setDownloadFolderPath(fromStd(info.DownloadFolder));
    write(QmlBridge::Property::logsPath, &QmlBridge::setLogsPath,
          QString::fromLatin1(logsAddressPrefix) + shownText(info.LogsPath));
    setIsMainTourViewed(info.IsMainTourViewed);
    setIsConfigTourViewed(info.IsConfigTourViewed);
    write(QmlBridge::Property::macAddress, &QmlBridge::setMacAddress, shownText(resources.mac));
    setUploadFolderPaths(fromStd(info.UploadFolders));
    m_bridge.setIsLoaded(true);
}

void ResultWriter::writeAccount(const client::commands::clientinfo::Response &info,
                                AccountScope scope)
{
    using Property = QmlBridge::Property;
    if (scope == AccountScope::session) {
        write(Property::isAuthenticated, &QmlBridge::setIsAuthenticated, info.IsAuthenticated);
        write(Property::webDetailLink, &QmlBridge::setWebDetailLink,
              shownText(info.ClientWebDetailLink));
        return;
    }
    write(Property::userEmail, &QmlBridge::setUserEmail, shownText(info.UserEmail));
    write(Property::hostName, &QmlBridge::setHostName, shownText(info.ClientHostname));
    write(Property::webDetailLink, &QmlBridge::setWebDetailLink,
          shownText(info.ClientWebDetailLink));
    write(Property::isAuthenticated, &QmlBridge::setIsAuthenticated, info.IsAuthenticated);
}

void ResultWriter::setUploadFolderPaths(const QStringList &paths)
{
    std::vector<Folder> folders;
    folders.reserve(paths.size());
    for (const QString &path : paths)
        folders.push_back({{}, path.toStdString()});
    setUploadFolders(folders);
}

void ResultWriter::setUploadFolders(const std::vector<Folder> &folders)
{
    write(QmlBridge::Property::uploadFolderPaths, &QmlBridge::setUploadFolderPaths,
          folderListJson(folders));
}

void ResultWriter::setDownloadFolderPath(const QString &downloadFolderPath)
{
    write(QmlBridge::Property::downloadFolderPath, &QmlBridge::setDownloadFolderPath,
          downloadFolderPath);
}

void ResultWriter::setIsMainTourViewed(bool isMainTourViewed)
{
    write(QmlBridge::Property::isMainTourViewed, &QmlBridge::setIsMainTourViewed, isMainTourViewed);
}

void ResultWriter::setIsConfigTourViewed(bool isConfigTourViewed)
{
    write(QmlBridge::Property::isConfigTourViewed, &QmlBridge::setIsConfigTourViewed,
          isConfigTourViewed);
}

template<class Value>
void ResultWriter::write(QmlBridge::Property property, void (QmlBridge::*set)(Value),
                         std::type_identity_t<Value> value)
{
    if (m_bridge.admits(property, m_from))
        (m_bridge.*set)(value);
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
    const std::uint64_t tick = ++m_startUp->ticksSent;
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
        m_startUp->newestFailedTick = tick;
}

// Per property, a result's write stands against every older result, and
// against a newer one unless the engine answered that one: an answer replaces
// the fallback of a newer request, while a fallback gives way to whatever a
// newer request wrote. A newer fallback does replace an older answer.
bool QmlBridge::admits(Property property, const Unit::Origin &from)
{
    const auto index = static_cast<std::size_t>(property);
    if (m_answeredBy[index] > from.request || (!from.answered && m_writtenBy[index] > from.request))
        return false;
    m_writtenBy[index] = std::max(m_writtenBy[index], from.request);
    if (from.answered)
        m_answeredBy[index] = from.request;
    return true;
}

template<class T, class Signal>
void QmlBridge::store(T &member, const T &value, Signal changed)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(this->*changed)(member);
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
    Q_EMIT isLoadedChanged(m_isLoaded);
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

void applyOnGuiThread(const QPointer<QmlBridge> &bridge, Unit unit)
{
    unitsUnderWay.fetch_add(1);
    post(bridge, std::move(unit));
}

void runOffGuiThread(QmlBridge &bridge, std::function<Unit()> work)
{
    unitsUnderWay.fetch_add(1);
    std::thread([bridge = QPointer<QmlBridge>(&bridge), work = std::move(work)] {
        post(bridge, work());
    }).detach();
}

int resultsUnderWay()
{
    return unitsUnderWay.load();
}

} // namespace gui

#include "moc_qmlbridge.cpp"
