import QtQuick
import TarvoTV

// The count badge of a navigation entry over its decorated item's top-right
// corner: nothing below 1, the count up to 9, "9+" from 10.
Item {
    id: root
    property int count: 0
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item { id: holder; anchors.fill: parent }

    Rectangle {
        visible: root.count >= 1
        y: -5
        x: root.width + 8 - width
        height: 16
        width: Math.max(16, label.implicitWidth + 8)
        radius: 8
        color: "#E03B36"
        Text {
            id: label
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: ChromeFormat.badgeText(root.count)
            color: "white"
            font.pixelSize: 10
            font.weight: Font.Bold
            lineHeight: 1.2
        }
    }
}
