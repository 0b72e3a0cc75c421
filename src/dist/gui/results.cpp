#include "dist/gui/results.h"

#include "client/commands/clientinfo/command.h"
#include "dist/gui/conversions.h"
#include "dist/gui/gui.h"
#include "dist/gui/resources.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <string>
#include <thread>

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

void ResultWriter::writeClientInformation(const client::commands::clientinfo::Response &info,
                                          QmlBridge::InfoRequest from)
{
    if (m_bridge.takesInitialLoad(m_from.answered, from)) {
        writeInitialLoad(info);
        return;
    }
    switch (from) {
    case QmlBridge::InfoRequest::initialLoad:
        // An answer that came first is the initial load; this request's
        // fallback, or its late answer, has nothing to add.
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
    if (m_bridge.admits(property, m_from.request, m_from.answered))
        (m_bridge.*set)(value);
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
