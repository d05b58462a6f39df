import QtQuick
import TarvoTV

// The switch drawn at the end of a tile or row.
Rectangle {
    id: track

    property bool checked: false
    property bool focused: false
    readonly property color onColor: focused && !FocusTheme.appleStyleActive ? FocusTheme.surface : FocusTheme.accent

    implicitWidth: 46
    implicitHeight: 26
    radius: 13
    color: checked ? onColor : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.25)
    Behavior on color { ColorAnimation { duration: 120 } }

    Rectangle {
        width: 20
        height: 20
        radius: 10
        y: 3
        x: track.checked ? track.width - width - 3 : 3
        color: "white"
        Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }
}
