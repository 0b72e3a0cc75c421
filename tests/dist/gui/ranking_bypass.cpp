// Ways a result handler might write the bridge past the ranking of results.
// None may compile: each test built from this file names one attempt and the
// compiler's reason for refusing it (see CMakeLists.txt).

#include "dist/gui/qmlbridge.h"
#include "dist/gui/results.h"

#include <QString>

namespace gui {

void bypass(QmlBridge &bridge)
{
#if defined(ATTEMPT_UNRANKED_WRITE)
    // A unit that writes the property itself instead of through its writer.
    applyOnGuiThread(&bridge,
                     Unit::change([] {},
                                  [&bridge](ResultWriter &) {
                                      bridge.setUploadFolderPaths(QStringLiteral("[]"));
                                  }));
#elif defined(ATTEMPT_FORGED_PLACE)
    // A made-up place that would outrank every later answer for good.
    Unit::Origin forged{~Unit::RequestTicket{0}, true};
    (void)forged;
    (void)bridge;
#elif defined(ATTEMPT_OWN_WRITER)
    // A writer of its own, outside any unit.
    ResultWriter(bridge, {}).setDownloadFolderPath(QStringLiteral("x"));
#elif defined(ATTEMPT_WRITING_SIGNALS_ONLY)
    // A unit meant only to emit that writes all the same, with whatever
    // handle it is given.
    applyOnGuiThread(&bridge, Unit::signalsOnly([](auto &s) {
        s.setDownloadFolderPath(QStringLiteral("y"));
    }));
#elif defined(ATTEMPT_CHANGE_SIGNAL)
    // A result that emits a change signal without its property's write.
    applyOnGuiThread(&bridge, Unit::signalsOnly([](ResultSignals &s) {
        s.emitSignal<&QmlBridge::downloadFolderPathChanged>(QStringLiteral("y"));
    }));
#elif defined(ATTEMPT_LONE_CHANGE_SIGNAL)
    // A handler that announces a change no write made.
    Q_EMIT bridge.hostNameChanged(QStringLiteral("x"));
#elif defined(ATTEMPT_KEPT_HANDLE)
    // A result that keeps a copy of its handle, which could outlive the
    // bridge and be used from another thread.
    applyOnGuiThread(&bridge, Unit::signalsOnly([](auto &s) {
        auto kept = s;
        (void)kept;
    }));
#else
#error "name the attempt"
#endif
}

} // namespace gui
