import QtQuick
import TarvoTV.Design

// A soft shadow of `source`'s shape: its alpha, filled with `color`, blurred
// by `sigma` and moved by `offsetX`/`offsetY`, drawn behind where the source
// stands when this item has the source's size and place. Computed once into a
// layer and drawn from it until the source changes. Nothing is drawn where
// the renderer has no shaders.
Item {
    id: root
    property Item source: null
    property color color: "#66000000"
    property real sigma: 3
    property real offsetX: 0
    property real offsetY: 0
    readonly property bool drawn: GraphicsInfo.api !== GraphicsInfo.Software && source !== null
                                  && width > 0 && height > 0
    readonly property real pad: Math.ceil(sigma * 3)

    ShaderEffectSource {
        id: shape
        visible: false
        live: root.drawn
        hideSource: false
        sourceItem: root.drawn ? root.source : null
        smooth: true
    }
    ShaderEffect {
        visible: root.drawn
        x: root.offsetX - root.pad
        y: root.offsetY - root.pad
        width: root.width + 2 * root.pad
        height: root.height + 2 * root.pad
        // Redrawn only when the source or the look changes.
        layer.enabled: visible
        property var source: shape
        property color color: root.color
        property rect sourceRect: Qt.rect(root.pad / width, root.pad / height, root.width / width, root.height / height)
        property size texelStep: Qt.size(1 / width, 1 / height)
        property real sigma: root.sigma
        fragmentShader: "qrc:/TarvoTV/Design/shaders/soft_shadow.frag.qsb"
    }
}
