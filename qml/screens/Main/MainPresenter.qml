import QtQuick 2.12
import "../.."

// Stand-in for the Main screen until the screen itself is built.
Presenter {
    id: root
}
