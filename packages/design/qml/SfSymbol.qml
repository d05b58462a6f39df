import QtQuick
import QtQuick.Shapes
import TarvoTV.Design

// An icon in the Apple look: its Apple-like substitute glyph. This platform has no native
// symbol renderer, so the substitute glyph is always what is drawn.
Item {
    id: root
    property string icon
    property real size: 24
    property color color: "white"
    property bool apple: true
    readonly property var glyph: Theme.iconGlyph(icon, apple)

    implicitWidth: size
    implicitHeight: size
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && size > 0
    layer.samples: 4
    layer.smooth: true

    Shape {
        width: 24
        height: 24
        scale: root.size / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            fillColor: root.glyph.stroked ? "transparent" : root.color
            strokeColor: root.glyph.stroked ? root.color : "transparent"
            strokeWidth: root.glyph.stroked ? 1.6 : -1
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            fillRule: ShapePath.WindingFill
            PathSvg { path: root.glyph.path }
        }
    }
}
