import QtQuick
import TarvoTV
import TarvoTV.Design

// The selection marker behind the cells: a pill or a tick that slides with a
// slight overshoot to the selected cell and fades out without a selection.
Item {
    id: root
    property int index: -1
    property int count: 0
    property real maxWidth: 62
    property real markerHeight: 52
    property real topOffset: 6
    property bool tick: false
    property color color: "white"
    property color foreground: "white"
    property bool pixel: false

    readonly property real cellWidth: count > 0 ? width / count : 0
    readonly property real markerWidth: Math.max(0, Math.min(maxWidth, cellWidth - 6))
    readonly property real targetX: Math.max(0, index) * cellWidth + (cellWidth - markerWidth) / 2

    visible: count > 0
    Item {
        id: marker
        x: root.targetX
        y: root.topOffset
        width: root.markerWidth
        height: root.markerHeight
        opacity: root.index >= 0 ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 180 } }
        Behavior on x { SpringAnimation { spring: 4.5; damping: 0.32; epsilon: 0.25 } }

        Rectangle {
            visible: !root.tick
            anchors.fill: parent
            radius: root.pixel ? 0 : 20
            border.width: 1
            border.color: Theme.withOpacity(root.color, 0.24)
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.compose(Theme.withOpacity(root.foreground, 0.10), Theme.withOpacity(root.color, 0.16)) }
                GradientStop { position: 0.5; color: Theme.withOpacity(root.color, 0.16) }
                GradientStop { position: 1.0; color: Theme.withOpacity(root.color, 0.16) }
            }
        }
        Rectangle {
            visible: root.tick
            anchors.fill: parent
            color: root.color
            radius: root.pixel ? 0 : 1.5
        }
        BoxShadow {
            visible: root.tick && !root.pixel
            anchors.fill: parent
            color: Theme.withOpacity(root.color, 0.7)
            blurRadius: 10
        }
    }
}
