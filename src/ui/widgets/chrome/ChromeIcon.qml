import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design

// A glyph of the chrome in the current idiom, drawn at `size` in `color`.
Item {
    id: root
    property string icon
    property real size: 24
    property color color: "white"
    readonly property var glyph: ChromeIcons.glyph(icon, Theme.isApple)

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
        visible: root.glyph.path !== ""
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
