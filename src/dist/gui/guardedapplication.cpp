#include "dist/gui/guardedapplication.h"

#include <QEvent>
#include <QMetaObject>

#include <string>

namespace gui {

namespace {

// The handler's own frames are gone once the failure is caught here, so the
// trace starts with what was being delivered to whom.
std::string deliveryContext(const QObject *receiver, const QEvent *event)
{
    std::string context = "while delivering event type " + std::to_string(event->type()) + " to "
            + (receiver ? receiver->metaObject()->className() : "nothing");
    if (receiver && !receiver->objectName().isEmpty())
        context += " \"" + receiver->objectName().toStdString() + "\"";
    return context + "\n";
}

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    // After a failure nothing more runs: the loop is ending, and handlers
    // must not act on a state the failure may have left half-done.
    if (m_failure)
        return false;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        m_failure = currentFailure();
        m_failure->stacktrace.insert(0, deliveryContext(receiver, event));
        quit();
        return false;
    }
}

} // namespace gui
