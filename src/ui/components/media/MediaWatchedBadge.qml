import QtQuick
import TarvoTV.Design

// The round check mark of a played item.
Item {
    id: root
    property real size: 22
    width: size
    height: size

    BadgeShadow { anchors.fill: parent; radius: root.size / 2 }
    Rectangle {
        anchors.fill: parent
        radius: root.size / 2
        color: Theme.colors.badgeWatched
        border.width: 1.5
        border.color: Theme.colors.onBadge
    }
    SfSymbol {
        anchors.centerIn: parent
        icon: "check"
        size: Math.max(12, Math.min(24, root.size * 0.62))
        color: Theme.colors.onBadge
    }
}
