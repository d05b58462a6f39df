import QtQuick
import TarvoTV.Design

// A blurred rounded-rectangle shadow or glow around a target area of the same size as this
// item. Drawn with a shader; nothing is drawn where the renderer has no shaders.
Item {
    id: root
    property color color: "#59000000"
    property real offsetX: 0
    property real offsetY: 0
    property real blurRadius: 0
    property real spreadRadius: 0
    property real radius: 0
    readonly property real sigma: blurRadius / 2
    readonly property real extent: Math.max(0, sigma * 3 + Math.abs(spreadRadius))

    ShaderEffect {
        visible: GraphicsInfo.api !== GraphicsInfo.Software && root.width > 0
        x: root.offsetX - root.spreadRadius - root.extent
        y: root.offsetY - root.spreadRadius - root.extent
        width: root.width + 2 * (root.spreadRadius + root.extent)
        height: root.height + 2 * (root.spreadRadius + root.extent)
        property size itemSize: Qt.size(width, height)
        property rect box: Qt.rect(root.extent, root.extent, root.width + 2 * root.spreadRadius, root.height + 2 * root.spreadRadius)
        property real radius: Math.max(0, root.radius + root.spreadRadius)
        property real sigma: root.sigma
        property color color: root.color
        fragmentShader: "qrc:/TarvoTV/Design/shaders/rounded_shadow.frag.qsb"
    }
}
