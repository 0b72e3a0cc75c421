#include "dist/gui/gui.h"

#include "dist/gui/guard.h"
#include "dist/gui/guardedapplication.h"
#include "dist/gui/qmlbridge.h"
#include "dist/gui/resources.h"
#include "dist/gui/systemtray.h"
#include "impl/file/uri_windows.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace gui {

namespace {

constexpr const char *emptyFolderList = "null";
constexpr const char *logsAddressPrefix = "file:///";

using Unit = std::function<void(QmlBridge &)>;

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

QStringList fromStd(const std::vector<std::string> &list)
{
    QStringList out;
    out.reserve(int(list.size()));
    for (const std::string &s : list)
        out << fromStd(s);
    return out;
}

// The signals carry 32-bit ints: a wider count keeps its low 32 bits.
int narrowCount(std::int64_t count)
{
    return static_cast<int>(static_cast<std::uint32_t>(count));
}

QString folderListJson(const std::vector<Folder> &folders)
{
    if (folders.empty())
        return QString::fromLatin1(emptyFolderList);
    std::string json = "[";
    for (const Folder &folder : folders) {
        if (json.size() > 1)
            json += ',';
        json += impl::jsonrecord::Encode(folder);
    }
    json += ']';
    return fromStd(json);
}

// Has the GUI thread apply unit to the bridge in one step, without waiting
// for it. The bridge is looked at only there; a bridge gone meanwhile gets nothing.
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

// Runs work on a worker of its own; the unit work returns is then applied on
// the GUI thread. Any number of these run at once.
void runOffGuiThread(QmlBridge &bridge, std::function<Unit()> work)
{
    std::thread([bridge = QPointer<QmlBridge>(&bridge), work = std::move(work)] {
        applyOnGuiThread(bridge, work());
    }).detach();
}

void writeAccount(QmlBridge &bridge, const client::commands::clientinfo::Response &info)
{
    bridge.setUserEmail(fromStd(info.UserEmail));
    bridge.setHostName(fromStd(info.ClientHostname));
    bridge.setWebDetailLink(fromStd(info.ClientWebDetailLink));
    bridge.setIsAuthenticated(info.IsAuthenticated);
}

void pollStatusOnce(QmlBridge &bridge, QSystemTrayIconCustomSlot &tray)
{
    const auto status = resources.useCases.GetClientStatus();
    bridge.syncStatus(status);
    tray.showDownloadStatus(status);
    tray.showUploadStatus(status);
}

} // namespace

QString formatFolderPath(QString path)
{
    for (const std::string &scheme : impl::file::GetAvailableSchemes())
        path.remove(fromStd(scheme));
    return path;
}

QStringList formatFolderPaths(const QStringList &paths)
{
    QStringList out;
    out.reserve(paths.size());
    for (const QString &path : paths)
        out << formatFolderPath(path);
    return out;
}

QmlBridge::QmlBridge(QObject *parent)
    : QmlBridge([](QmlBridge &bridge) { bridge.init(); }, parent)
{ }

void QmlBridge::init()
{
    const auto info = resources.useCases.WithDeadline(application::startupExchangeDeadline)
                              .GetClientInformation();
    setUserEmail(fromStd(info.UserEmail));
    setHostName(fromStd(info.ClientHostname));
    setWebDetailLink(fromStd(info.ClientWebDetailLink));
    setIsAuthenticated(info.IsAuthenticated);
    setDownloadFolderPath(fromStd(info.DownloadFolder));
    setLogsPath(QString::fromLatin1(logsAddressPrefix) + fromStd(info.LogsPath));
    setIsMainTourViewed(info.IsMainTourViewed);
    setIsConfigTourViewed(info.IsConfigTourViewed);
    setMacAddress(fromStd(resources.mac));
    setUploadFolderPaths(fromStd(info.UploadFolders));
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
        Q_EMIT b.uploadStatusSignal(fromStd(upload.ProcessingStatus), narrowCount(upload.TotalSent),
                                    narrowCount(upload.TotalDocuments), upload.HasDocumentError);
        Q_EMIT b.downloadStatusSignal(fromStd(download.ProcessingStatus),
                                      narrowCount(download.TotalDownloaded));
    });
    const auto info = resources.useCases.GetClientInformation();
    applyOnGuiThread(bridge,
                     [authenticated = info.IsAuthenticated,
                      link = fromStd(info.ClientWebDetailLink)](QmlBridge &b) {
                         b.setIsAuthenticated(authenticated);
                         b.setWebDetailLink(link);
                     });
}

void connectSlotHandlers(QmlBridge &bridge)
{
    bridge.ConnectAuthenticate([&bridge](QString email, QString password) {
        runOffGuiThread(
                bridge, [email = email.toStdString(), password = password.toStdString()]() mutable {
                    // The password goes to the use case and is dropped right after.
                    const auto login
                            = resources.useCases.Authenticate(email, std::exchange(password, {}));
                    const auto info = resources.useCases.GetClientInformation();
                    return Unit([login, info](QmlBridge &b) {
                        writeAccount(b, info);
                        b.setMacAddress(fromStd(resources.mac));
                        Q_EMIT b.authenticateSignal(login.Success, fromStd(login.Message));
                    });
                });
    });
    bridge.ConnectLogout([&bridge] {
        runOffGuiThread(bridge, [] {
            const auto result = resources.useCases.Logout();
            return Unit([result](QmlBridge &b) {
                b.setDownloadFolderPath(QString());
                b.setUploadFolderPaths(QStringList());
                Q_EMIT b.logoutSignal(result.Success, fromStd(result.Code));
            });
        });
    });
    bridge.ConnectSaveConfigs([&bridge](QStringList uploadFolder, QString downloadFolder) {
        runOffGuiThread(bridge, [uploads = formatFolderPaths(uploadFolder), downloadFolder] {
            const auto result
                    = resources.useCases.SaveConfigs(toStd(uploads), downloadFolder.toStdString());
            return Unit([uploads, downloadFolder, result](QmlBridge &b) {
                b.setDownloadFolderPath(downloadFolder);
                b.setUploadFolderPaths(uploads);
                Q_EMIT b.saveConfigsSignal(result.Success, fromStd(result.Code));
            });
        });
    });
    bridge.ConnectValidateUploadFolder([&bridge](QString folder) {
        runOffGuiThread(bridge, [path = formatFolderPath(folder)] {
            const auto result = resources.useCases.ValidateUploadFolder(path.toStdString());
            return Unit([path, result](QmlBridge &b) {
                Q_EMIT b.validateUploadFolderSignal(result.Success, fromStd(result.Code), path);
            });
        });
    });
    bridge.ConnectValidateDownloadFolder([&bridge](QString folder) {
        runOffGuiThread(bridge, [path = formatFolderPath(folder)] {
            const auto result = resources.useCases.ValidateDownloadFolder(path.toStdString());
            return Unit([path, result](QmlBridge &b) {
                Q_EMIT b.validateDownloadFolderSignal(result.Success, fromStd(result.Code), path);
            });
        });
    });
    bridge.ConnectSetMainTourIsViewed([&bridge] {
        runOffGuiThread(bridge, [] {
            resources.useCases.UpdateMainTourStatus();
            return Unit([](QmlBridge &b) { b.setIsMainTourViewed(true); });
        });
    });
    bridge.ConnectSetConfigTourIsViewed([&bridge] {
        runOffGuiThread(bridge, [] {
            resources.useCases.UpdateConfigTourStatus();
            return Unit([](QmlBridge &b) { b.setIsConfigTourViewed(true); });
        });
    });
    bridge.ConnectCheckUploadFolders([&bridge] {
        runOffGuiThread(bridge, [] {
            const auto result = resources.useCases.CheckUploadFolders();
            std::vector<Folder> healthy;
            std::vector<Folder> coded;
            for (const auto &folder : result.Folders) {
                healthy.push_back({{}, folder.Path});
                coded.push_back({folder.Code, folder.Path});
            }
            return Unit([healthy, coded](QmlBridge &b) {
                // Emptied codes first, so a lasting folder error is announced anew.
                b.setUploadFolders(healthy);
                b.setUploadFolders(coded);
            });
        });
    });
}

std::unique_ptr<StatusPoller> startStatusPoller(QmlBridge &bridge, QSystemTrayIconCustomSlot &tray,
                                                std::chrono::milliseconds period)
{
    return std::make_unique<StatusPoller>([&bridge, &tray] { pollStatusOnce(bridge, tray); },
                                          period);
}

int newGuiInterface(int &argc, char **argv)
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(organizationName));
    auto *app = new GuardedApplication(argc, argv);
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(windowIconFile)));

    auto *bridge = new QmlBridge();

    auto *engine = new QQmlApplicationEngine();
    engine->rootContext()->setContextProperty(QString::fromLatin1(bridgeContextProperty), bridge);
    engine->load(QUrl(QString::fromLatin1(mainDocument)));

    auto *tray = new QSystemTrayIconCustomSlot();
    tray->setIcon(QApplication::windowIcon());
    auto *menu = new QMenu();
    QAction *open = menu->addAction(QString::fromUtf8(openEntry));
    QAction *quit = menu->addAction(QString::fromUtf8(quitEntry));
    tray->setContextMenu(menu);
    tray->show();
    tray->showMessage(QString::fromLatin1(notificationTitle), QString::fromUtf8(startMessage),
                      QSystemTrayIcon::Information, static_cast<int>(notificationDuration.count()));

    QObject::connect(open, &QAction::triggered, bridge, [bridge] {
        // Queued, so the window is shown once the menu is done with the choice.
        QMetaObject::invokeMethod(
                bridge, [bridge] { Q_EMIT bridge->showMainWindowSignal(); }, Qt::QueuedConnection);
    });
    QObject::connect(quit, &QAction::triggered, app, [] { QCoreApplication::exit(0); });

    connectSlotHandlers(*bridge);
    // The poller works for the rest of the process and is never stopped.
    startStatusPoller(*bridge, *tray).release();

    const int exitCode = QCoreApplication::exec();
    if (app->failure())
        throw EventLoopFailure(*app->failure());
    return exitCode;
}

} // namespace gui
