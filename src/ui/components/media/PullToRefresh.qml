import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design

// The refresh indicator over a list's top edge: pulled down past its top the
// list draws a ring that fills as the pull nears the distance that arms it;
// let go armed, refreshRequested() runs and the ring spins while
// `refreshing` holds. Place it over the list, as wide as it.
Item {
    id: root
    property Flickable flickable
    property bool refreshing: false
    property alias enabled: gesture.enabled
    signal refreshRequested()
    readonly property alias armed: gesture.armed

    height: 0
    z: 2

    PullRefreshGesture {
        id: gesture
        // How far the list stands below the place of its first row.
        pull: root.flickable ? (root.flickable.originY - root.flickable.topMargin) - root.flickable.contentY : 0
        dragging: root.flickable ? root.flickable.dragging : false
        refreshing: root.refreshing
        onRefreshRequested: root.refreshRequested()
    }

    Rectangle {
        id: disc
        objectName: "pullToRefreshIndicator"
        visible: gesture.shown
        width: 36
        height: 36
        radius: 18
        x: (root.width - width) / 2
        y: root.refreshing ? 16 : Math.min(gesture.pull, gesture.armDistance) - height
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        opacity: root.refreshing ? 1 : 0.4 + 0.6 * gesture.progress
        Shape {
            anchors.centerIn: parent
            width: 22
            height: 22
            rotation: root.refreshing ? 0 : 270 * gesture.progress
            RotationAnimation on rotation {
                running: root.refreshing && disc.visible
                from: 0; to: 360; duration: 900; loops: Animation.Infinite
            }
            ShapePath {
                strokeColor: Theme.colors.accent
                strokeWidth: 2.5
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: 11; centerY: 11
                    radiusX: 9; radiusY: 9
                    startAngle: -90
                    sweepAngle: root.refreshing ? 270 : 300 * gesture.progress
                }
            }
        }
    }
}
