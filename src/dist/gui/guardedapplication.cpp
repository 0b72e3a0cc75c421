#include "dist/gui/guardedapplication.h"

namespace gui {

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
        if (!m_failure)
            m_failure = currentFailure();
        quit();
        return false;
    }
}

} // namespace gui
