import QtQuick
import TarvoTV
import TarvoTV.Design

// The pill with the number of unplayed children ("99+" from 100).
Item {
    id: root
    property int count: 0
    property real size: 22
    implicitWidth: Math.max(size, label.implicitWidth + 12)
    implicitHeight: size
    width: implicitWidth
    height: implicitHeight

    // The shadow, the ring and the fill, drawn as one image.
    CardMark {
        anchors.fill: parent
        shadow: true
        radius: Theme.radius(11)
        color: Theme.colors.badgeUnplayed
        ringWidth: 1.5
        ringColor: Theme.colors.onBadge
    }
    Text {
        id: label
        objectName: "unplayedCount"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: CardRules.unplayedLabel(root.count)
        color: Theme.colors.onBadge
        // 11.5 pixels (the pixel size takes whole numbers only).
        font.pointSize: 11.5 * 72 / 96
        font.weight: Font.Bold
        lineHeight: 1.2
    }
}
