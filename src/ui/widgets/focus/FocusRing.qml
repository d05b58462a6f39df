import QtQuick
import TarvoTV

// The focus decoration of FocusTheme: fill, corners, ring and glow.
Item {
    id: ring

    property bool focused: false
    property real radius: 8
    property color fill: "transparent"
    property var ringColor: undefined
    property bool suppressGlow: false
    readonly property var decoration: FocusTheme.focusDecoration(focused, radius, fill, ringColor, suppressGlow)

    // Glow: the first shadow of the theme, drawn as a soft outline.
    Repeater {
        model: ring.decoration.shadows.length > 0 ? [ring.decoration.shadows[0]] : []
        delegate: Rectangle {
            required property var modelData
            readonly property real spread: (modelData.spread || 0) + (modelData.blur || 0) / 2
            x: -spread + (modelData.offsetX || 0)
            y: -spread + (modelData.offsetY || 0)
            width: ring.width + 2 * spread
            height: ring.height + 2 * spread
            radius: ring.decoration.radius + spread
            color: "transparent"
            border.width: Math.max(1, spread)
            border.color: modelData.color || "transparent"
            opacity: 0.8
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: ring.decoration.radius
        color: ring.decoration.fill
        border.width: ring.decoration.borderWidth
        border.color: ring.decoration.borderColor
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }
}
