import QtQuick
import TarvoTV

// The switch drawn at the end of a tile or row; its knob sits at the end
// while on, so right to left an on switch has it at the left.
Rectangle {
    id: track

    property bool checked: false
    property bool focused: false
    // On an inverted (light) focused tile the switch takes the dark colour:
    // a white knob on a light track would vanish into the fill.
    readonly property bool inverted: focused && !FocusTheme.appleStyleActive
    readonly property color ink: inverted ? FocusTheme.surface : FocusTheme.onSurface

    implicitWidth: 46
    implicitHeight: 26
    radius: 13
    color: checked ? (inverted ? FocusTheme.surface : FocusTheme.accent) : Qt.rgba(ink.r, ink.g, ink.b, 0.25)
    Behavior on color { ColorAnimation { duration: 120 } }

    Rectangle {
        objectName: "settingsSwitchThumb"
        width: 20
        height: 20
        radius: 10
        y: 3
        x: track.checked !== (track.LayoutMirroring.enabled === true) ? track.width - width - 3 : 3
        color: track.inverted && !track.checked ? FocusTheme.surface : "white"
        Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }
}
