import QtQuick
import QtQuick.Controls
import TarvoTV

// The router's page for a location that opens nothing.
Rectangle {
    id: page

    property var route: null

    color: "#15151c"

    Column {
        anchors.centerIn: parent
        spacing: 16
        width: Math.min(parent.width - 48, 720)

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: "#e8e8f0"
            font.pixelSize: 28
            text: "This page could not be opened"
        }
        Text {
            objectName: "errorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: "#a0a0b0"
            font.pixelSize: 16
            wrapMode: Text.WrapAnywhere
            textFormat: Text.PlainText
            text: page.route ? page.route.error : ""
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Home"
            focus: true
            onClicked: AppRouter.go("/home")
        }
    }
}
