import QtQuick
import QtQuick.Shapes
import TarvoTV.Design

// A thin ring of the remaining fraction over a faint track, with a number or
// a glyph in its centre.
Item {
    id: ring
    property real fraction: 1
    property color color: Theme.colors.accent
    property color trackColor: Theme.withOpacity(Theme.colors.onSurface, 0.2)
    property string centreText
    property string centreIcon: "skip_next"
    property real lineWidth: 3
    implicitWidth: 36
    implicitHeight: 36

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: ring.trackColor
            strokeWidth: ring.lineWidth
            fillColor: "transparent"
            PathAngleArc {
                centerX: ring.width / 2; centerY: ring.height / 2
                radiusX: ring.width / 2 - ring.lineWidth; radiusY: radiusX
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: ring.color
            strokeWidth: ring.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2; centerY: ring.height / 2
                radiusX: ring.width / 2 - ring.lineWidth; radiusY: radiusX
                startAngle: -90; sweepAngle: 360 * Math.max(0, Math.min(1, ring.fraction))
            }
        }
    }
    Text {
        anchors.centerIn: parent
        visible: ring.centreText.length > 0
        text: ring.centreText
        textFormat: Text.PlainText
        color: Theme.colors.onSurface
        font.pixelSize: 12
        font.weight: Font.Bold
    }
    SfSymbol {
        anchors.centerIn: parent
        visible: ring.centreText.length === 0 && ring.centreIcon.length > 0
        icon: ring.centreIcon
        size: ring.width * 0.45
        color: ring.color
    }
}
