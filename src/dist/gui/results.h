#pragma once

// How the results of requests reach the bridge: as units, applied on the GUI
// thread in one step, each writing through a writer ranked by the place its
// request took.

#include "dist/gui/qmlbridge.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace client::commands::clientinfo {
struct Response;
}

namespace gui {

struct Folder;
class ResultSignals;

// One request's result for the GUI thread, applied there in one step: what
// it writes, through a ResultWriter ranked by where the result comes from,
// and what it emits. Results arrive in any order; the engine serves requests
// side by side, so a read answered before a change may carry the state from
// before it. A unit therefore takes its place in one order of requests
// itself, as it is made: a read as it is sent, a change once its answer or
// failure is back. Nothing else can place a unit, and a unit reaches the
// bridge's properties only through its writer, so none of its writes can
// skip the ranking.
class Unit
{
public:
    // A read's result: fetch sends the request and returns what came back,
    // which tells whether the engine answered (its `answered`); apply then
    // writes and emits what that says, given it. The read is placed just
    // before fetch sends it.
    template<class Fetch, class Apply>
    static Unit read(Fetch &&fetch, Apply apply);
    // A change's result: perform sends it and returns its outcome (or
    // nothing); apply then writes what the engine accepted, and emits, given
    // the outcome. The change is placed once perform has returned, and its
    // writes stand as an answer's do: apply writes only what the engine took.
    template<class Perform, class Apply>
    static Unit change(Perform &&perform, Apply apply);
    // A result that only emits the bridge's result or status signals.
    static Unit signalsOnly(std::function<void(ResultSignals &)> emits);

    // Applies the unit to the bridge now, on the GUI thread: what the
    // results of workers are posted to do there, and what a change the user
    // makes there does at once. Once the process has begun to stop, nothing
    // is applied.
    void applyTo(QmlBridge &bridge) const;

private:
    // Numbers requests in the order of their places, so that results
    // arriving in any order leave what the engine answered last.
    using RequestTicket = std::uint64_t;
    // The next place; callable from any thread.
    static RequestTicket takeTicket();

    // Where a result's writes come from: the request they are made on
    // behalf of, and whether the engine answered it (a fallback made from a
    // failed exchange is no answer).
    struct Origin
    {
        RequestTicket request;
        bool answered;
    };

    Unit(Origin from, std::function<void(ResultWriter &)> apply)
        : m_from(from)
        , m_apply(std::move(apply))
    { }

    friend class ResultWriter;

    Origin m_from;
    std::function<void(ResultWriter &)> m_apply;
};

// What any result may do to the bridge: emit its signals. A change signal
// follows its property's write alone, and the bridge keeps those private.
//
// A result is handed its handle for the one call that applies it: the handle
// can be neither copied nor moved (nor can a writer, which is one), so no
// result keeps one that could outlive the bridge or be used from another
// thread. Taking its address is the door this leaves open; nothing does.
class ResultSignals
{
public:
    Q_DISABLE_COPY_MOVE(ResultSignals)

    // Emits the bridge's signal `signal` (a pointer to it, as
    // &QmlBridge::logoutSignal) with these arguments.
    template<auto signal, class... Args>
    void emitSignal(Args &&...args)
    {
        Q_EMIT(m_bridge.*signal)(std::forward<Args>(args)...);
    }

protected:
    explicit ResultSignals(QmlBridge &bridge)
        : m_bridge(bridge)
    { }

    QmlBridge &m_bridge;
};

// What a request's result may do to the bridge, on the GUI thread: beside
// the signals, writes ranked by the result's Origin, each left out when the
// engine answered a newer request and, for a fallback, when any newer result
// wrote the property. Only a unit has one, as it is applied.
class ResultWriter : public ResultSignals
{
public:
    // Publishes the upload folders as JSON text: one healthy folder per
    // path, or the folders with their codes, each code cut as shownText cuts
    // and each path whole; an empty list is "null".
    void setUploadFolderPaths(const QStringList &paths);
    void setUploadFolders(const std::vector<Folder> &folders);
    void setDownloadFolderPath(const QString &downloadFolderPath);
    void setIsMainTourViewed(bool isMainTourViewed);
    void setIsConfigTourViewed(bool isConfigTourViewed);
    // The client information, as the request of the given kind writes it
    // (see the bridge's init; a status tick refreshes the session, a login
    // the whole account and macAddress).
    void writeClientInformation(const client::commands::clientinfo::Response &info,
                                QmlBridge::InfoRequest from);

private:
    friend class Unit;
    ResultWriter(QmlBridge &bridge, const Unit::Origin &from)
        : ResultSignals(bridge)
        , m_from(from)
    { }

    // The one ranked write: stores value through set unless the ranking
    // leaves it out.
    template<class Value>
    void write(QmlBridge::Property property, void (QmlBridge::*set)(Value),
               std::type_identity_t<Value> value);

    // Which account properties writeAccount writes: all four, or the two a
    // status tick refreshes.
    enum class AccountScope { whole, session };

    // Writes the account properties from the engine's client information:
    // userEmail, hostName, webDetailLink, isAuthenticated for the whole
    // account; isAuthenticated, webDetailLink for the session.
    void writeAccount(const client::commands::clientinfo::Response &info,
                      AccountScope scope = AccountScope::whole);
    void writeInitialLoad(const client::commands::clientinfo::Response &info);

    const Unit::Origin m_from;
};

template<class Fetch, class Apply>
Unit Unit::read(Fetch &&fetch, Apply apply)
{
    const RequestTicket request = takeTicket();
    auto answer = std::forward<Fetch>(fetch)();
    const bool answered = answer.answered;
    return Unit({request, answered},
                [apply = std::move(apply), answer = std::move(answer)](ResultWriter &w) {
                    apply(w, answer);
                });
}

template<class Perform, class Apply>
Unit Unit::change(Perform &&perform, Apply apply)
{
    if constexpr (std::is_void_v<std::invoke_result_t<Perform>>) {
        std::forward<Perform>(perform)();
        return Unit({takeTicket(), true}, std::move(apply));
    } else {
        auto outcome = std::forward<Perform>(perform)();
        return Unit({takeTicket(), true},
                    [apply = std::move(apply), outcome = std::move(outcome)](ResultWriter &w) {
                        apply(w, outcome);
                    });
    }
}

// Has the GUI thread apply unit to the bridge in one step, without waiting
// for it; callable from any thread. The bridge is looked at only there; a
// bridge gone meanwhile gets nothing, and once the process has begun to
// stop nothing is applied.
void applyOnGuiThread(const QPointer<QmlBridge> &bridge, Unit unit);

// Runs work on a worker of its own; the unit work returns is then applied on
// the GUI thread as applyOnGuiThread applies it. Any number of these run at
// once. Called on the GUI thread.
void runOffGuiThread(QmlBridge &bridge, std::function<Unit()> work);

// How many results have yet to be applied, or dropped, on the GUI thread: a
// worker's from the moment its work starts, one handed to applyOnGuiThread
// from the moment it is posted. Tests wait for it to fall before they look
// at what a result changed, or left alone.
int resultsUnderWay();

} // namespace gui
