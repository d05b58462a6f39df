import QtQuick
import TarvoTV.Design

// The round heart of a favourite.
Item {
    id: root
    property real size: 22
    width: size
    height: size

    BadgeShadow { anchors.fill: parent; radius: root.size / 2 }
    Rectangle {
        anchors.fill: parent
        radius: root.size / 2
        color: Theme.colors.recordingActive
        border.width: 1.5
        border.color: "white"
    }
    SfSymbol {
        anchors.centerIn: parent
        icon: "favorite"
        size: Math.max(12, Math.min(22, root.size * 0.58))
        color: "white"
    }
}
