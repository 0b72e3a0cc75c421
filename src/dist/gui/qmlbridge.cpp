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

#include <algorithm>
#include <atomic>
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

std::atomic<RequestTicket> lastRequestTicket{noRequest};

// Sets a value for the time of one scope.
template<class T>
class ScopedValue
{
public:
    ScopedValue(T &variable, T value)
        : m_variable(variable)
        , m_saved(std::exchange(variable, std::move(value)))
    { }
    ~ScopedValue() { m_variable = std::move(m_saved); }
    ScopedValue(const ScopedValue &) = delete;
    ScopedValue &operator=(const ScopedValue &) = delete;

private:
    T &m_variable;
    T m_saved;
};

template<class Handler, class... Args>
void relay(const Handler &handler, Args &&...args)
{
    if (handler)
        handler(std::forward<Args>(args)...);
}

} // namespace

RequestTicket takeRequestTicket()
{
    return lastRequestTicket.fetch_add(1, std::memory_order_relaxed) + 1;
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
    if (load)
        load(*this);
    m_initialLoadAnswered = true;
    setIsLoaded(true);
}

void QmlBridge::init()
{
    setMacAddress(shownText(resources.mac));
    // The splash is shown meanwhile and routes once an answer, or after the
    // deadline this request's fallback, is in: a slow engine still decides
    // where the user lands, a silent one cannot hold up the window, and one
    // that misses only this request is heard at the next status tick.
    runOffGuiThread(*this, [] {
        const RequestTicket request = takeRequestTicket();
        auto info = resources.useCases.FetchClientInformation();
        return Unit(request, [info = std::move(info)](QmlBridge &b) {
            b.writeClientInformation(info, InfoRequest::initialLoad);
        });
    });
}

void QmlBridge::writeClientInformation(
        const application::Answer<client::commands::clientinfo::Response> &result, InfoRequest from)
{
    const ScopedValue answer(m_applyingAnswer, result.answered);
    if (result.answered && !m_initialLoadAnswered) {
        m_initialLoadAnswered = true;
        writeInitialLoad(result.reply);
        return;
    }
    switch (from) {
    case InfoRequest::initialLoad:
        // An answer that came first is the initial load; this request's
        // fallback, or its late answer, has nothing to add.
        if (!m_initialLoadAnswered)
            writeInitialLoad(result.reply);
        return;
    case InfoRequest::statusTick:
        writeAccount(result.reply, AccountScope::session);
        return;
    case InfoRequest::login:
        writeAccount(result.reply);
        setMacAddress(shownText(resources.mac));
        return;
    }
}

void QmlBridge::writeInitialLoad(const client::commands::clientinfo::Response &info)
{
    writeAccount(info);
    // Whole: the configuration screen sends it back on "Salvar".
    setDownloadFolderPath(fromStd(info.DownloadFolder));
    setLogsPath(QString::fromLatin1(logsAddressPrefix) + shownText(info.LogsPath));
    setIsMainTourViewed(info.IsMainTourViewed);
    setIsConfigTourViewed(info.IsConfigTourViewed);
    setMacAddress(shownText(resources.mac));
    setUploadFolderPaths(fromStd(info.UploadFolders));
    setIsLoaded(true);
}

void QmlBridge::apply(const Unit &unit)
{
    const ScopedValue applying(m_applying, unit.request);
    unit.apply(*this);
}

void QmlBridge::writeAccount(const client::commands::clientinfo::Response &info, AccountScope scope)
{
    if (scope == AccountScope::session) {
        setIsAuthenticated(info.IsAuthenticated);
        setWebDetailLink(shownText(info.ClientWebDetailLink));
        return;
    }
    setUserEmail(shownText(info.UserEmail));
    setHostName(shownText(info.ClientHostname));
    setWebDetailLink(shownText(info.ClientWebDetailLink));
    setIsAuthenticated(info.IsAuthenticated);
}

void QmlBridge::setUploadFolderPaths(const QStringList &paths)
{
    std::vector<Folder> folders;
    folders.reserve(paths.size());
    for (const QString &path : paths)
        folders.push_back({{}, path.toStdString()});
    setUploadFolders(folders);
}

void QmlBridge::setUploadFolders(const std::vector<Folder> &folders)
{
    setUploadFolderPaths(folderListJson(folders));
}

void QmlBridge::syncStatus(const client::commands::clientstatus::Response &status)
{
    const QPointer<QmlBridge> bridge(this);
    applyOnGuiThread(
            bridge,
            Unit(noRequest, [upload = status.Upload, download = status.Download](QmlBridge &b) {
                Q_EMIT b.uploadStatusSignal(
                        shownText(upload.ProcessingStatus), narrowCount(upload.TotalSent),
                        narrowCount(upload.TotalDocuments), upload.HasDocumentError);
                Q_EMIT b.downloadStatusSignal(shownText(download.ProcessingStatus),
                                              narrowCount(download.TotalDownloaded));
            }));
    const RequestTicket request = takeRequestTicket();
    auto info = resources.useCases.FetchClientInformation();
    applyOnGuiThread(bridge, Unit(request, [info = std::move(info)](QmlBridge &b) {
                         b.writeClientInformation(info, InfoRequest::statusTick);
                     }));
}

// Outside apply the write is plain. Within it, the engine's answer to a newer
// request stands against every older result, and a fallback is written only
// when nothing newer wrote the property: an answer still replaces the
// fallback of a newer request, a fallback never replaces an answer.
template<class T, class Signal>
void QmlBridge::store(T &member, const T &value, Signal changed, Property property)
{
    if (m_applying != noRequest) {
        const auto index = static_cast<std::size_t>(property);
        if (m_answeredBy[index] > m_applying
            || (!m_applyingAnswer && m_writtenBy[index] > m_applying))
            return;
        m_writtenBy[index] = std::max(m_writtenBy[index], m_applying);
        if (m_applyingAnswer)
            m_answeredBy[index] = m_applying;
    }
    if (member == value)
        return;
    member = value;
    Q_EMIT(this->*changed)(member);
}

void QmlBridge::setIsAuthenticated(bool isAuthenticated)
{
    store(m_isAuthenticated, isAuthenticated, &QmlBridge::isAuthenticatedChanged,
          Property::isAuthenticated);
}

void QmlBridge::setUploadFolderPaths(const QString &uploadFolderPaths)
{
    store(m_uploadFolderPaths, uploadFolderPaths, &QmlBridge::uploadFolderPathsChanged,
          Property::uploadFolderPaths);
}

void QmlBridge::setDownloadFolderPath(const QString &downloadFolderPath)
{
    store(m_downloadFolderPath, downloadFolderPath, &QmlBridge::downloadFolderPathChanged,
          Property::downloadFolderPath);
}

void QmlBridge::setHostName(const QString &hostName)
{
    store(m_hostName, hostName, &QmlBridge::hostNameChanged, Property::hostName);
}

void QmlBridge::setUserEmail(const QString &userEmail)
{
    store(m_userEmail, userEmail, &QmlBridge::userEmailChanged, Property::userEmail);
}

void QmlBridge::setWebDetailLink(const QString &webDetailLink)
{
    store(m_webDetailLink, webDetailLink, &QmlBridge::webDetailLinkChanged,
          Property::webDetailLink);
}

void QmlBridge::setLogsPath(const QString &logsPath)
{
    store(m_logsPath, logsPath, &QmlBridge::logsPathChanged, Property::logsPath);
}

void QmlBridge::setMacAddress(const QString &macAddress)
{
    store(m_macAddress, macAddress, &QmlBridge::macAddressChanged, Property::macAddress);
}

void QmlBridge::setIsMainTourViewed(bool isMainTourViewed)
{
    store(m_isMainTourViewed, isMainTourViewed, &QmlBridge::isMainTourViewedChanged,
          Property::isMainTourViewed);
}

void QmlBridge::setIsConfigTourViewed(bool isConfigTourViewed)
{
    store(m_isConfigTourViewed, isConfigTourViewed, &QmlBridge::isConfigTourViewedChanged,
          Property::isConfigTourViewed);
}

void QmlBridge::setIsLoaded(bool isLoaded)
{
    if (m_isLoaded == isLoaded)
        return;
    m_isLoaded = isLoaded;
    Q_EMIT isLoadedChanged(m_isLoaded);
    ;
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

// Results reach the bridge through a queued call of their own rather than the
// tray's registry and triggerSlot: the bridge and its handlers need no tray
// (the bridge exists before it and is tested without one), and a queued call
// carries its unit itself, so no key can collide and drop a result. A unit
// that fails is no tray's to log: like any event handler's failure it
// reaches the application's guard, which ends the run.
void applyOnGuiThread(const QPointer<QmlBridge> &bridge, Unit unit)
{
    QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [bridge, unit = std::move(unit)] {
                if (bridge && !resources.useCases.shutdown->Begun())
                    bridge->apply(unit);
            },
            Qt::QueuedConnection);
}

void runOffGuiThread(QmlBridge &bridge, std::function<Unit()> work)
{
    std::thread([bridge = QPointer<QmlBridge>(&bridge), work = std::move(work)] {
        applyOnGuiThread(bridge, work());
    }).detach();
}

} // namespace gui

#include "moc_qmlbridge.cpp"
