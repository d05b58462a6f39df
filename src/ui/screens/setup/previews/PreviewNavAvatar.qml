import QtQuick
import TarvoTV.Design

// The top bar's avatar in a miniature: the name's first letter, or "?".
Rectangle {
    property string name
    width: 40; height: 40
    radius: 20
    color: Qt.rgba(1, 1, 1, 0.1)
    Text {
        anchors.centerIn: parent
        text: parent.name.length > 0 ? parent.name.charAt(0).toUpperCase() : "?"
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: "white"
    }
}
