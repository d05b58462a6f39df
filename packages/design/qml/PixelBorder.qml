import QtQuick
import QtQuick.Shapes
import TarvoTV.Design

// Chamfered pixel frame with a hard drop shadow (4, 4) of 0xB3000000.
Item {
    id: root
    property color fillColor: "#333C57"
    property color borderColor: "#566C86"
    property real borderWidth: 2
    readonly property var frame: Theme.pixelFrame(width, height, borderWidth)
    readonly property var insets: Theme.pixelInsets(borderWidth)
    readonly property real insetLeft: insets.left
    readonly property real insetTop: insets.top
    readonly property real insetRight: insets.right
    readonly property real insetBottom: insets.bottom

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillColor: "#B3000000"
            PathSvg { path: root.frame.shadowPath }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: root.fillColor
            PathSvg { path: root.frame.fillPath }
        }
        ShapePath {
            strokeWidth: root.borderWidth > 0 ? root.borderWidth : -1
            strokeColor: root.borderWidth > 0 ? root.borderColor : "transparent"
            fillColor: "transparent"
            joinStyle: ShapePath.MiterJoin
            PathSvg { path: root.borderWidth > 0 ? root.frame.fillPath : "" }
        }
    }
}
