import QtQuick 2.12

// Base of every screen presenter: owns the screen's model and view and wires
// their signals to the analytics client and to navigation.
FocusScope {
    id: root
}
