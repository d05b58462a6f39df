import QtQuick
import TarvoTV

// The red count mark of an unread badge.
Rectangle {
    property int count: 0
    height: 16
    width: Math.max(16, label.implicitWidth + 8)
    radius: 8
    color: "#E03B36"
    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: ChromeFormat.badgeText(parent.count)
        color: "white"
        font.pixelSize: 10
        font.weight: Font.Bold
        lineHeight: 1.2
    }
}
