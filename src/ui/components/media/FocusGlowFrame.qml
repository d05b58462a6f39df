import QtQuick
import TarvoTV.Design

// The focus glow of a card: the given shadows (the theme's focus glow) cast
// by a rounded frame of this item's size, under the card. The shadows are
// drawn by a shader; the software renderer has none and gets a flat outline
// in the first shadow's colour instead.
Item {
    id: root
    // [{ color, offsetX, offsetY, blurRadius, spreadRadius }]
    property var shadows: []
    property real radius: 0
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software

    Repeater {
        model: root.software ? [] : root.shadows
        BoxShadow {
            width: root.width
            height: root.height
            color: modelData.color
            offsetX: modelData.offsetX || 0
            offsetY: modelData.offsetY || 0
            blurRadius: modelData.blurRadius || 0
            spreadRadius: modelData.spreadRadius || 0
            radius: root.radius
        }
    }
    Loader {
        active: root.software && root.shadows.length > 0
        anchors.fill: parent
        sourceComponent: Rectangle {
            readonly property var shadow: root.shadows[0]
            readonly property real reach: Math.max(2, (shadow.blurRadius || 0) / 2 + (shadow.spreadRadius || 0))
            objectName: "flatGlow"
            x: -reach / 2
            y: -reach / 2
            width: root.width + reach
            height: root.height + reach
            radius: root.radius + reach / 2
            color: "transparent"
            border.width: reach
            border.color: Theme.withOpacity(shadow.color, 0.55)
        }
    }
}
