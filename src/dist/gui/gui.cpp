#include "dist/gui/gui.h"

#include "dist/gui/conversions.h"
#include "dist/gui/endrequests.h"
#include "dist/gui/externaladdresses.h"
#include "dist/gui/guard.h"
#include "dist/gui/guardedapplication.h"
#include "dist/gui/qmlbridge.h"
#include "dist/gui/resources.h"
#include "dist/gui/results.h"
#include "dist/gui/scenegraph.h"
#include "dist/gui/systemtray.h"
#include "impl/file/uri.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

#include <functional>
#include <utility>
#include <vector>

namespace gui {

namespace {

// Ends the event loop with exit code 0; callable from any thread. The tray's
// "Sair" and the system's requests to end both take this way out.
void quitInterface()
{
    QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// The user declined, finished or left the tour: the flag is the user's own
// and turns true at once, a change the user makes that is applied as it is
// asked, whatever the engine then answers, so that a screen opened meanwhile
// does not invite again. It is written again when the request comes back,
// ranked from then like any change.
void markTourViewed(QmlBridge &bridge, void (ResultWriter::*setViewed)(bool),
                    std::function<void()> update)
{
    const auto viewed = [setViewed](ResultWriter &w) {
        (w.*setViewed)(true);
    };
    Unit::change([] {}, viewed).applyTo(bridge);
    runOffGuiThread(bridge,
                    [viewed, update = std::move(update)] { return Unit::change(update, viewed); });
}

void pollStatusOnce(QmlBridge &bridge, QSystemTrayIconCustomSlot &tray)
{
    const auto status = resources.useCases.GetClientStatus();
    bridge.syncStatus(status);
    tray.showDownloadStatus(status);
    tray.showUploadStatus(status);
}

} // namespace

QString removeSchemes(QString path, const std::vector<std::string> &schemes,
                      impl::file::SchemePlace place)
{
    for (const std::string &scheme : schemes) {
        const QString prefix = fromStd(scheme);
        if (place == impl::file::SchemePlace::anywhere)
            path.remove(prefix);
        else if (path.startsWith(prefix))
            path.remove(0, prefix.size());
    }
    return path;
}

QString formatFolderPath(QString path)
{
    return removeSchemes(std::move(path), impl::file::GetAvailableSchemes(),
                         impl::file::GetSchemePlace());
}

QStringList formatFolderPaths(const QStringList &paths)
{
    QStringList out;
    out.reserve(paths.size());
    for (const QString &path : paths)
        out << formatFolderPath(path);
    return out;
}

void connectSlotHandlers(QmlBridge &bridge)
{
    bridge.ConnectAuthenticate([&bridge](QString email, QString password) {
        runOffGuiThread(
                bridge, [email = email.toStdString(), password = password.toStdString()]() mutable {
                    // The password goes to the use case and is dropped right after.
                    const auto login
                            = resources.useCases.Authenticate(email, std::exchange(password, {}));
                    return Unit::read([] { return resources.useCases.FetchClientInformation(); },
                                      [login](ResultWriter &w, const auto &info) {
                                          w.writeClientInformation(info.reply,
                                                                   QmlBridge::InfoRequest::login);
                                          w.emitSignal<&QmlBridge::authenticateSignal>(
                                                  login.Success, shownText(login.Message));
                                      });
                });
    });
    // A change the engine refused, or never answered, writes nothing: the
    // folders stay what the engine still holds.
    bridge.ConnectLogout([&bridge] {
        runOffGuiThread(bridge, [] {
            return Unit::change([] { return resources.useCases.Logout(); },
                                [](ResultWriter &w, const auto &result) {
                                    if (result.Success) {
                                        w.setDownloadFolderPath(QString());
                                        w.setUploadFolderPaths(QStringList());
                                    }
                                    w.emitSignal<&QmlBridge::logoutSignal>(result.Success,
                                                                           shownText(result.Code));
                                });
        });
    });
    bridge.ConnectSaveConfigs([&bridge](QStringList uploadFolder, QString downloadFolder) {
        runOffGuiThread(bridge, [uploads = formatFolderPaths(uploadFolder), downloadFolder] {
            return Unit::change(
                    [&] {
                        return resources.useCases.SaveConfigs(toStd(uploads),
                                                              downloadFolder.toStdString());
                    },
                    [uploads, downloadFolder](ResultWriter &w, const auto &result) {
                        if (result.Success) {
                            w.setDownloadFolderPath(downloadFolder);
                            w.setUploadFolderPaths(uploads);
                        }
                        w.emitSignal<&QmlBridge::saveConfigsSignal>(result.Success,
                                                                    shownText(result.Code));
                    });
        });
    });
    bridge.ConnectValidateUploadFolder([&bridge](QString folder) {
        runOffGuiThread(bridge, [path = formatFolderPath(folder)] {
            const auto result = resources.useCases.ValidateUploadFolder(path.toStdString());
            return Unit::signalsOnly([path, result](ResultSignals &s) {
                s.emitSignal<&QmlBridge::validateUploadFolderSignal>(result.Success,
                                                                     shownText(result.Code), path);
            });
        });
    });
    bridge.ConnectValidateDownloadFolder([&bridge](QString folder) {
        runOffGuiThread(bridge, [path = formatFolderPath(folder)] {
            const auto result = resources.useCases.ValidateDownloadFolder(path.toStdString());
            return Unit::signalsOnly([path, result](ResultSignals &s) {
                s.emitSignal<&QmlBridge::validateDownloadFolderSignal>(
                        result.Success, shownText(result.Code), path);
            });
        });
    });
    bridge.ConnectSetMainTourIsViewed([&bridge] {
        markTourViewed(bridge, &ResultWriter::setIsMainTourViewed,
                       [] { resources.useCases.UpdateMainTourStatus(); });
    });
    bridge.ConnectSetConfigTourIsViewed([&bridge] {
        markTourViewed(bridge, &ResultWriter::setIsConfigTourViewed,
                       [] { resources.useCases.UpdateConfigTourStatus(); });
    });
    bridge.ConnectCheckUploadFolders([&bridge] {
        runOffGuiThread(bridge, [] {
            return Unit::read(
                    [] {
                        auto check = resources.useCases.FetchCheckedUploadFolders();
                        // The check's error is not looked at, only what it
                        // brought: folders in a reply that decoded are the
                        // engine's list whatever "Error" says beside them,
                        // and rank as its answer.
                        check.answered = check.decoded;
                        return check;
                    },
                    [](ResultWriter &w, const auto &check) {
                        // No reply, one that did not decode (whatever part of
                        // it did), or an "Error" without folders brought no
                        // list: the one published stays.
                        const auto &reply = check.reply;
                        if (!check.decoded || (reply.Error && reply.Folders.empty()))
                            return;
                        std::vector<Folder> healthy;
                        std::vector<Folder> coded;
                        for (const auto &folder : reply.Folders) {
                            healthy.push_back({{}, folder.Path});
                            coded.push_back({folder.Code, folder.Path});
                        }
                        // Emptied codes first, so a lasting folder error is
                        // announced anew.
                        w.setUploadFolders(healthy);
                        w.setUploadFolders(coded);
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
    // Before any window exists: the renderer is chosen once per process.
    useSoftwareSceneGraph();
    QCoreApplication::setOrganizationName(QString::fromLatin1(organizationName));
    auto *app = new GuardedApplication(argc, argv);
    restoreOpenGlSettingForChildren();
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(windowIconFile)));

    auto *bridge = new QmlBridge();

    auto *engine = new QQmlApplicationEngine();
    engine->rootContext()->setContextProperty(QString::fromLatin1(bridgeContextProperty), bridge);
    engine->rootContext()->setContextProperty(QString::fromLatin1(externalAddressesContextProperty),
                                              new ExternalAddresses(engine));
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
    QObject::connect(quit, &QAction::triggered, app, quitInterface);
    quitOnEndRequests(quitInterface);

    connectSlotHandlers(*bridge);
    // The poller works for the rest of the process and is never stopped.
    startStatusPoller(*bridge, *tray).release();

    const int exitCode = QCoreApplication::exec();
    if (app->failure())
        throw EventLoopFailure(*app->failure());
    return exitCode;
}

} // namespace gui
