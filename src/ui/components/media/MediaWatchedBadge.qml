import QtQuick
import TarvoTV
import TarvoTV.Design

// The round check mark of a played item.
Item {
    id: root
    property real size: 22
    width: size
    height: size

    // The shadow, the ring and the fill, drawn as one image.
    CardMark {
        anchors.fill: parent
        shadow: true
        radius: root.size / 2
        color: Theme.colors.badgeWatched
        ringWidth: 1.5
        ringColor: Theme.colors.onBadge
    }
    SfSymbol {
        anchors.centerIn: parent
        icon: "check"
        size: Math.max(12, Math.min(24, root.size * 0.62))
        color: Theme.colors.onBadge
    }
}
