#pragma once

#include "dist/gui/guard.h"

#include <QApplication>

#include <optional>

namespace gui {

// The application object. Qt cannot carry an exception through its event
// loop, so a failure raised by an event handler is caught where the event is
// delivered, kept, and ends the loop, and no further event is delivered;
// whoever ran the loop hands the failure on to the last-resort guard.
class GuardedApplication : public QApplication
{
    Q_OBJECT

public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The first failure an event handler raised; the loop was ended then.
    const std::optional<Failure> &failure() const { return m_failure; }

private:
    std::optional<Failure> m_failure;
};

} // namespace gui
