import QtQuick
import QtQuick.Shapes
import TarvoTV

// The request service's logo in one colour: layered (translucent shapes, for
// navigation icons) or solid (crescent and arc, for the round badge). The
// 96-unit design square fills 83.3 % of the box, centred.
Item {
    id: root
    property real size: 24
    property color color: "white"
    property bool solid: false
    readonly property real unit: 0.833 * size / 96

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    function tint(opacity) { return Qt.rgba(root.color.r, root.color.g, root.color.b, opacity) }

    Shape {
        objectName: "seerrMark"
        x: (1 - 0.833) * root.size / 2
        y: x
        transform: Scale { xScale: root.unit; yScale: root.unit }
        ShapePath {
            fillColor: root.solid ? "transparent" : root.tint(0.15)
            strokeWidth: -1
            PathSvg { path: BrandMarks.seerrOuterCircle }
        }
        ShapePath {
            fillColor: root.solid ? "transparent" : root.tint(0.35)
            strokeWidth: -1
            PathAngleArc { centerX: 52; centerY: 52; radiusX: 28; radiusY: 28; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            fillColor: root.solid ? root.tint(1) : root.tint(0.55)
            strokeWidth: -1
            PathSvg { path: BrandMarks.seerrCrescent }
        }
        ShapePath {
            fillColor: root.solid ? root.tint(1) : root.tint(0.25)
            strokeWidth: -1
            PathSvg { path: BrandMarks.seerrTopLeftArc }
        }
        ShapePath {
            fillColor: root.solid ? "transparent" : root.tint(0.12)
            strokeWidth: -1
            PathSvg { path: BrandMarks.seerrShadowRing }
        }
    }
}
