import QtQuick
import TarvoTV.Design

// The part of `backdrop` behind this item, blurred by `sigma` and clipped to
// a rounded rectangle of `radius`. The backdrop is read at a quarter of the
// size (its filtering smooths between the taps) and the blur is rendered at
// half size into a layer that is drawn from until the backdrop changes, so a
// still backdrop costs one textured rectangle a frame. Nothing is drawn at sigma 0 or where the
// renderer has no shaders.
Item {
    id: root
    property Item backdrop: null
    property real sigma: 0
    property real radius: 0
    readonly property bool drawn: GraphicsInfo.api !== GraphicsInfo.Software && backdrop !== null && sigma > 0
                                  && width > 0 && height > 0
    readonly property size halfSize: Qt.size(Math.max(1, Math.ceil(width / 2)), Math.max(1, Math.ceil(height / 2)))
    readonly property size quarterSize: Qt.size(Math.max(1, Math.ceil(width / 4)), Math.max(1, Math.ceil(height / 4)))

    ShaderEffectSource {
        id: capture
        visible: false
        live: root.drawn
        hideSource: false
        sourceItem: root.drawn ? root.backdrop : null
        sourceRect: {
            if (!root.drawn)
                return Qt.rect(0, 0, 0, 0)
            // Read again when either side changes size.
            void (root.width + root.height + root.backdrop.width + root.backdrop.height)
            const p = root.mapToItem(root.backdrop, 0, 0)
            return Qt.rect(p.x, p.y, root.width, root.height)
        }
        textureSize: root.quarterSize
        smooth: true
    }
    ShaderEffect {
        anchors.fill: parent
        visible: root.drawn
        layer.enabled: visible
        layer.textureSize: root.halfSize
        layer.smooth: true
        property var source: capture
        property size itemSize: Qt.size(width, height)
        property size texelStep: Qt.size(1 / root.quarterSize.width, 1 / root.quarterSize.height)
        // The capture is at a quarter of the size: so is the sigma in its pixels.
        property real sigma: root.sigma / 4
        property real radius: Math.min(root.radius, Math.min(width, height) / 2)
        property color glassColor: "transparent"
        property real rim: 0
        fragmentShader: "qrc:/TarvoTV/Design/shaders/glass_blur.frag.qsb"
    }
}
