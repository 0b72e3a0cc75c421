import QtQuick 2.12
import ".."

Spinner {
    source: "qrc:/images/spinner-link.svg"
}
