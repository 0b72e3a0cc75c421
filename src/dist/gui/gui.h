#pragma once

#include "dist/gui/statuspoller.h"
#include "impl/file/uri.h"
#include "impl/jsonrecord/jsonrecord.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace gui {

class QmlBridge;
class QSystemTrayIconCustomSlot;

// An upload folder as the bridge publishes it to QML.
struct Folder
{
    // The engine's code for the folder's problem; empty when it is healthy or unchecked.
    std::string Code;
    std::string Path;

    static constexpr auto jsonFields()
    {
        return std::tuple{impl::jsonrecord::field("code", &Folder::Code),
                          impl::jsonrecord::field("path", &Folder::Path)};
    }
};

// The path without the given address prefixes, each in turn: every
// occurrence of each, or only a leading one.
QString removeSchemes(QString path, const std::vector<std::string> &schemes,
                      impl::file::SchemePlace place);

// The path without the platform's address prefixes: on Windows "file:///"
// and "file:" wherever they stand; elsewhere a leading "file://" (so that a
// POSIX path keeps its root) or "file:", since a folder name may hold "file:".
QString formatFolderPath(QString path);
QStringList formatFolderPaths(const QStringList &paths);

// Attaches one handler to each slot of the bridge. A handler copies its
// arguments, starts a worker of its own and returns at once; the worker runs
// the use cases, then has the GUI thread write the refreshed properties and
// emit the slot's result signal, in one step.
void connectSlotHandlers(QmlBridge &bridge);

inline constexpr const char *organizationName = "Veldana";
// Relative to the working directory; a missing file leaves the icons empty.
inline constexpr const char *windowIconFile = "favicon.ico";
inline constexpr const char *bridgeContextProperty = "QmlBridge";
inline constexpr const char *mainDocument = "qrc:/qml/main.qml";
inline constexpr const char *openEntry = "Abrir";
inline constexpr const char *quitEntry = "Sair";
inline constexpr const char *startMessage = "Iniciando aplicativo...";

// Builds everything the user sees on this thread, which becomes the GUI
// thread: the application with its window icon, the bridge (whose
// construction has a worker ask the engine), the QML engine with the window,
// the tray icon with its menu "Abrir" / "Sair" and start notification, the
// slot handlers and the status poller; then runs the event loop until "Sair"
// ends it and returns its exit code. Nothing built here is destroyed: it
// lives until the process ends. A failure raised by an event handler ends
// the loop and leaves as EventLoopFailure.
int newGuiInterface(int &argc, char **argv);

// Starts the status poller: every period, the engine's status goes to the
// bridge, then the account's state, then the tray decides on notifications.
// The program keeps the poller for the whole run; destroying it stops it.
std::unique_ptr<StatusPoller> startStatusPoller(QmlBridge &bridge, QSystemTrayIconCustomSlot &tray,
                                                std::chrono::milliseconds period
                                                = statusPollPeriod);

} // namespace gui
