import QtQuick
import TarvoTV

// The focus decoration of FocusTheme: fill, corners, ring and glow. The ring
// and the glow are drawn while the user steers by keys (the input mode
// tracker's keyboard mode): after a pointer move a focused control keeps its
// focus without its ring, which comes back with the next key.
Item {
    id: ring

    property bool focused: false
    property real radius: 8
    property color fill: "transparent"
    property var ringColor: undefined
    property bool suppressGlow: false
    // Whether the focus is shown: focused, and the keys were used last.
    readonly property bool lit: focused && InputModeTracker.keyboardMode
    readonly property var decoration: FocusTheme.focusDecoration(lit, radius, fill, ringColor, suppressGlow)
    // True while the ring draws a focus mark a viewer can see: a border, or
    // a fill of at least 15 % opacity, on a shown item of some size.
    readonly property bool showing: lit && visible && opacity > 0 && width > 0 && height > 0
                                    && ((decoration.borderWidth > 0 && decoration.borderColor.a > 0.5)
                                        || decoration.fill.a >= 0.15)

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
