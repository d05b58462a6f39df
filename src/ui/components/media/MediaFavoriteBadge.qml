import QtQuick
import TarvoTV
import TarvoTV.Design

// The round heart of a favourite.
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
        color: Theme.colors.recordingActive
        ringWidth: 1.5
        ringColor: "white"
    }
    SfSymbol {
        anchors.centerIn: parent
        icon: "favorite"
        size: Math.max(12, Math.min(22, root.size * 0.58))
        color: "white"
    }
}
