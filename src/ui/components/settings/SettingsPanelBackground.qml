import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design

// The settings panel's background, after the active theme: a glass surface
// under glass themes; under the Apple TV idiom the screen behind blurred
// (as far as the glass settings allow) under the surface colour, with a thin
// light left edge; otherwise the opaque surface colour with the theme's side border
// along the left edge. Left corners are rounded, right corners square: the
// shapes run one radius past the right edge, which is the screen's.
Item {
    id: root

    // The panel (its position picks the part of the backdrop to blur).
    property var panel: null
    // What lies behind the panel, for the blur; none draws the flat fallback.
    property Item backdrop: null
    property real radius: 16
    property bool refreshing: false

    // The glass surface takes its part of the backdrop when the backdrop is
    // set; called once the panel has slid into place.
    function refresh() {
        refreshing = true
        refreshing = false
    }

    readonly property string look: Theme.isGlass ? "glass" : Theme.idiom === "tvosLeanback" ? "appleTv" : "plain"
    readonly property color surface: Theme.colors.surface
    // Blur asked of the glass settings for the Apple TV backdrop; they cap it
    // (and give none on tiers that do not blur).
    readonly property real tvSigma: Theme.capSigma(30)
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software
    readonly property bool tvBlurred: look === "appleTv" && tvSigma > 0 && !software && backdrop !== null
    readonly property real shapeWidth: width + radius

    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    // Glass themes: the design package's glass surface over the same backdrop.
    BackdropGroup {
        id: glassGroup
        anchors.fill: parent
        visible: root.look === "glass"
        source: root.look === "glass" && !root.refreshing ? root.backdrop : null

        GlassSurface {
            width: root.shapeWidth
            height: parent.height
            radius: root.radius
            reinforced: true
        }
    }

    // Apple TV idiom, blurred: the glass blur shader over a capture of the
    // backdrop under the panel, following the panel while it slides in.
    ShaderEffectSource {
        id: tvCapture
        visible: false
        live: root.tvBlurred
        hideSource: false
        sourceItem: root.tvBlurred ? root.backdrop : null
        sourceRect: {
            if (!root.tvBlurred || !root.panel)
                return Qt.rect(0, 0, 0, 0)
            // Re-evaluated as the panel moves.
            const moved = root.panel.x + root.panel.y
            const p = root.mapToItem(root.backdrop, 0, 0)
            return Qt.rect(p.x, p.y, root.shapeWidth, root.height)
        }
        textureSize: Qt.size(Math.max(1, Math.ceil(root.shapeWidth / 2)), Math.max(1, Math.ceil(root.height / 2)))
        smooth: true
    }
    ShaderEffect {
        width: root.shapeWidth
        height: root.height
        visible: root.tvBlurred
        property var source: tvCapture
        property size itemSize: Qt.size(width, height)
        property size texelStep: Qt.size(1 / Math.max(1, tvCapture.textureSize.width),
                                         1 / Math.max(1, tvCapture.textureSize.height))
        property real sigma: root.tvSigma / 2
        property real radius: root.radius
        property color glassColor: root.withAlpha(root.surface, 0.62)
        property real rim: 0
        fragmentShader: "qrc:/TarvoTV/Design/shaders/glass_blur.frag.qsb"
    }

    // Apple TV idiom without blur, and every other theme: the surface
    // colour, opaque (a theme's translucent surface, Neon Pulse's, let the
    // page's texts show through the rows).
    Rectangle {
        objectName: "settingsPanelSurface"
        width: root.shapeWidth
        height: root.height
        visible: root.look === "plain" || (root.look === "appleTv" && !root.tvBlurred)
        radius: root.radius
        color: root.withAlpha(root.surface, root.look === "appleTv" ? 0.86 : 1)
    }

    // The left edge: thin and light under the Apple TV idiom, else the
    // theme's side border when it has one.
    Shape {
        id: edge
        readonly property real lineWidth: root.look === "appleTv" ? 1
                                        : root.look === "plain" && Theme.borders.hasNavBorder
                                          ? Theme.borders.navBorder.width : 0
        anchors.fill: parent
        visible: lineWidth > 0
        ShapePath {
            strokeWidth: edge.lineWidth
            strokeColor: root.look === "appleTv" ? Qt.rgba(1, 1, 1, 0.18)
                       : Theme.borders.hasNavBorder ? Theme.borders.navBorder.color : "transparent"
            fillColor: "transparent"
            startX: root.radius + edge.lineWidth / 2
            startY: edge.lineWidth / 2
            PathArc {
                x: edge.lineWidth / 2
                y: root.radius + edge.lineWidth / 2
                radiusX: root.radius
                radiusY: root.radius
                direction: PathArc.Counterclockwise
            }
            PathLine { x: edge.lineWidth / 2; y: root.height - root.radius - edge.lineWidth / 2 }
            PathArc {
                x: root.radius + edge.lineWidth / 2
                y: root.height - edge.lineWidth / 2
                radiusX: root.radius
                radiusY: root.radius
                direction: PathArc.Counterclockwise
            }
        }
    }
}
