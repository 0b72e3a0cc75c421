#include "dist/gui/qmlbridge.h"

#include "client/commands/clientinfo/command.h"
#include "client/commands/clientstatus/command.h"
#include "dist/gui/conversions.h"
#include "dist/gui/gui.h"
#include "dist/gui/resources.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMetaType>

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

// Stores value into member and announces it, unless nothing changes.
template<class T, class Signal>
void store(QmlBridge *bridge, T &member, const T &value, Signal changed)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(bridge->*changed)(member);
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
    setIsLoaded(true);
}

void QmlBridge::init()
{
    setMacAddress(shownText(resources.mac));
    // The splash is shown meanwhile and routes once the answer, or after the
    // deadline its fallback, is in: a slow engine still decides where the
    // user lands, a silent one cannot hold up the window.
    runOffGuiThread(*this, [] {
        const auto info = resources.useCases.GetClientInformation();
        return Unit([info](QmlBridge &b) {
            b.writeAccount(info);
            // Whole: the configuration screen sends it back on "Salvar".
            b.setDownloadFolderPath(fromStd(info.DownloadFolder));
            b.setLogsPath(QString::fromLatin1(logsAddressPrefix) + shownText(info.LogsPath));
            b.setIsMainTourViewed(info.IsMainTourViewed);
            b.setIsConfigTourViewed(info.IsConfigTourViewed);
            b.setMacAddress(shownText(resources.mac));
            b.setUploadFolderPaths(fromStd(info.UploadFolders));
            b.setIsLoaded(true);
        });
    });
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
    applyOnGuiThread(bridge, [upload = status.Upload, download = status.Download](QmlBridge &b) {
        Q_EMIT b.uploadStatusSignal(shownText(upload.ProcessingStatus),
                                    narrowCount(upload.TotalSent),
                                    narrowCount(upload.TotalDocuments), upload.HasDocumentError);
        Q_EMIT b.downloadStatusSignal(shownText(download.ProcessingStatus),
                                      narrowCount(download.TotalDownloaded));
    });
    auto info = resources.useCases.GetClientInformation();
    applyOnGuiThread(bridge, [info = std::move(info)](QmlBridge &b) {
        b.writeAccount(info, AccountScope::session);
    });
}

void QmlBridge::setIsAuthenticated(bool isAuthenticated)
{
    store(this, m_isAuthenticated, isAuthenticated, &QmlBridge::isAuthenticatedChanged);
}

void QmlBridge::setUploadFolderPaths(const QString &uploadFolderPaths)
{
    store(this, m_uploadFolderPaths, uploadFolderPaths, &QmlBridge::uploadFolderPathsChanged);
}

void QmlBridge::setDownloadFolderPath(const QString &downloadFolderPath)
{
    store(this, m_downloadFolderPath, downloadFolderPath, &QmlBridge::downloadFolderPathChanged);
}

void QmlBridge::setHostName(const QString &hostName)
{
    store(this, m_hostName, hostName, &QmlBridge::hostNameChanged);
}

void QmlBridge::setUserEmail(const QString &userEmail)
{
    store(this, m_userEmail, userEmail, &QmlBridge::userEmailChanged);
}

void QmlBridge::setWebDetailLink(const QString &webDetailLink)
{
    store(this, m_webDetailLink, webDetailLink, &QmlBridge::webDetailLinkChanged);
}

void QmlBridge::setLogsPath(const QString &logsPath)
{
    store(this, m_logsPath, logsPath, &QmlBridge::logsPathChanged);
}

void QmlBridge::setMacAddress(const QString &macAddress)
{
    store(this, m_macAddress, macAddress, &QmlBridge::macAddressChanged);
}

void QmlBridge::setIsMainTourViewed(bool isMainTourViewed)
{
    store(this, m_isMainTourViewed, isMainTourViewed, &QmlBridge::isMainTourViewedChanged);
}

void QmlBridge::setIsConfigTourViewed(bool isConfigTourViewed)
{
    store(this, m_isConfigTourViewed, isConfigTourViewed, &QmlBridge::isConfigTourViewedChanged);
}

void QmlBridge::setIsLoaded(bool isLoaded)
{
    store(this, m_isLoaded, isLoaded, &QmlBridge::isLoadedChanged);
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
                if (bridge)
                    unit(*bridge);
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
