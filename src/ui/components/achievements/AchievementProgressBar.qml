import QtQuick
import TarvoTV

// A thin progress bar: `value` (0..1, drawn at the nearer end outside) in
// `color` over the track colour (inverted as the tile), corners at `radius`.
Item {
    id: root
    property real value: 0
    property color color: FocusTheme.accent
    property bool inverted: false
    property real barHeight: 5
    property real radius: 3
    readonly property real shown: Math.max(0, Math.min(1, isNaN(value) ? 0 : value))

    implicitWidth: 200
    implicitHeight: barHeight
    Accessible.role: Accessible.ProgressBar
    Accessible.name: Math.round(shown * 100) + "%"

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: AchievementKit.trackColor(root.inverted, FocusTheme.onSurface)
        clip: true
        Rectangle {
            width: parent.width * root.shown
            height: parent.height
            radius: root.radius
            color: root.color
        }
    }
}
