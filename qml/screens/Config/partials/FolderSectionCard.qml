import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts

// A folder card of the configuration screen: its title, its description and a
// bottom row that offers the folder chooser until a folder is chosen, then
// shows the card's own folder row. A blocked card keeps its controls from
// reacting.
Card {
    id: root

    property string title
    property string description
    // Text.StyledText for a description with the system's own markup.
    property int descriptionFormat: Text.PlainText
    property bool hasFolder: false
    // The row shown once a folder is chosen; it may be as wide as rowWidth.
    property Component folderRow
    property bool isBlocked: false

    readonly property real rowWidth: width - 2 * bottomRow.anchors.leftMargin
    // The title, for what a card places beside it.
    readonly property Item titleItem: titleText

    // The user asks for the folder chooser.
    signal selectFolder()

    type: Card.Types.Default

    CardTitle {
        id: titleText
        objectName: "sectionTitle"

        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.leftMargin: 16
        text: root.title
    }

    DsText {
        objectName: "sectionDescription"

        anchors.top: titleText.bottom
        anchors.topMargin: 2
        anchors.left: titleText.left
        anchors.right: parent.right
        anchors.rightMargin: 16
        text: root.description
        textFormat: root.descriptionFormat
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        lineHeight: 18
    }

    Loader {
        id: bottomRow
        objectName: "bottomRow"

        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        anchors.left: parent.left
        anchors.leftMargin: 16
        sourceComponent: root.hasFolder ? root.folderRow : selectButton
    }

    Component {
        id: selectButton

        DsButton {
            objectName: "selectFolderButton"
            text: Texts.Config.SELECT_FOLDER_BUTTON_LABEL
            isBlocked: root.isBlocked
            onClicked: root.selectFolder()
        }
    }
}
