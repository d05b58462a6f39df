import QtQuick
import QtQuick.Shapes
import TarvoTV.Design

// A small spinning arc (stroke 2).
Item {
    id: root
    property real size: 24
    width: size
    height: size
    Shape {
        anchors.fill: parent
        RotationAnimation on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite; running: root.visible }
        ShapePath {
            strokeColor: Theme.colors.accent
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.size / 2; centerY: root.size / 2
                radiusX: root.size / 2 - 1; radiusY: radiusX
                startAngle: 0; sweepAngle: 270
            }
        }
    }
}
