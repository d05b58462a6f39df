import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/player/external": on black, a progress ring, "Open Externally", what the
// hand-off does and the player it uses; its messages at the bottom.
FocusScope {
    id: page
    objectName: "externalPlayerHostScreen"
    property RoutePage route
    readonly property ExternalHandoffState st: screenModel.state
    focus: true

    ExternalPlayerHostScreenModel {
        id: screenModel
        route: page.route
    }

    Rectangle { anchors.fill: parent; color: "black" }

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        BusyIndicatorRing { anchors.horizontalCenter: parent.horizontalCenter; size: 40 }
        Item { width: 1; height: 20 }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: L10n.tr.openExternally
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 18
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "externalStatus"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.st ? page.st.statusText : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 14
        }
        Item { width: 1; height: 8 }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.st ? page.st.playerLabel : ""
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 12
        }
    }

    Text {
        objectName: "externalMessage"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 32 }
        width: Math.min(implicitWidth, parent.width - 48)
        visible: text.length > 0
        wrapMode: Text.Wrap
        text: page.st ? page.st.message : ""
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 14
    }

    Component.onCompleted: Qt.callLater(screenModel.shown)
}
