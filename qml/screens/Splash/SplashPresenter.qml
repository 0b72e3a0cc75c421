import QtQuick 2.12
import "../.."

// Stand-in for the Splash screen until the screen itself is built.
Presenter {
    id: root
}
