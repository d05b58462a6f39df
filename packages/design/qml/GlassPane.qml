import QtQuick
import TarvoTV.Design

// The translucent rounded pane recipe for one glass tier (solid, sheen, frost, liquid).
// Frost and liquid blur the `backdrop` item (by default the source of the nearest
// BackdropGroup); without shaders or a backdrop they fall back to a flat colour.
Item {
    id: root
    default property alias content: holder.data
    property color color: "#1FFFFFFF"
    property string tier: "solid"
    property real radius: 0
    property real blur: 16
    property real padding: 0
    property bool reinforced: false
    property bool shadow: false
    property color tint: "transparent"
    property Item backdrop: null

    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software
    readonly property bool blurTier: tier === "frost" || tier === "liquid"
    readonly property real sigma: blurTier ? Theme.capSigmaFor(tier, blur) : 0
    readonly property Item effectiveBackdrop: backdrop ? backdrop : groupSource()
    readonly property bool liveBlur: blurTier && !software && effectiveBackdrop !== null
    // The package's glass body replaces the top sheen and hairline.
    readonly property bool glassBody: blurTier && Theme.blursBackdrop && liveBlur
    readonly property real effectiveRadius: Math.min(radius, Math.min(width, height) / 2)

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding

    function groupSource() {
        for (let p = root.parent; p; p = p.parent)
            if (p.__tarvoBackdropGroup === true)
                return p.source;
        return null;
    }

    // The parts of the other tiers are built only where they show: a solid
    // pane is its fill.
    Loader {
        anchors.fill: parent
        active: root.shadow && root.tier !== "solid"
        sourceComponent: BoxShadow {
            color: "#59000000"
            offsetY: 10
            blurRadius: 18
            radius: root.effectiveRadius
        }
    }

    // Solid tier: a plain rounded fill; nothing else of the recipe applies.
    Rectangle {
        anchors.fill: parent
        visible: root.tier === "solid"
        radius: root.effectiveRadius
        color: root.color
    }

    Rectangle {
        anchors.fill: parent
        visible: root.tier === "sheen" || (root.blurTier && !root.liveBlur)
        radius: root.effectiveRadius
        color: root.tier === "sheen" ? Theme.sheenColor(root.color) : Theme.compose("#1FFFFFFF", Theme.sheenColor(root.color))
    }

    Loader {
        anchors.fill: parent
        active: root.liveBlur
        sourceComponent: Item {
            ShaderEffectSource {
                id: capture
                visible: false
                live: root.liveBlur
                hideSource: false
                sourceItem: root.liveBlur ? root.effectiveBackdrop : null
                sourceRect: {
                    if (!root.liveBlur)
                        return Qt.rect(0, 0, 0, 0);
                    const p = root.mapToItem(root.effectiveBackdrop, 0, 0);
                    return Qt.rect(p.x, p.y, root.width, root.height);
                }
                textureSize: Qt.size(Math.max(1, Math.ceil(root.width / 2)), Math.max(1, Math.ceil(root.height / 2)))
                smooth: true
            }

            ShaderEffect {
                anchors.fill: parent
                property var source: capture
                property size itemSize: Qt.size(width, height)
                property size texelStep: Qt.size(1 / Math.max(1, capture.textureSize.width), 1 / Math.max(1, capture.textureSize.height))
                property real sigma: root.sigma / 2
                property real radius: root.effectiveRadius
                property color glassColor: "#1FFFFFFF"
                property real rim: root.glassBody ? 0.18 : 0
                fragmentShader: "qrc:/TarvoTV/Design/shaders/glass_blur.frag.qsb"
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: root.tier !== "solid" && root.tint.a > 0
        radius: root.effectiveRadius
        color: root.tint
    }
    Rectangle {
        anchors.fill: parent
        visible: root.tier !== "solid" && root.reinforced
        radius: root.effectiveRadius
        color: "#73000000"
    }

    Item {
        id: holder
        x: root.padding
        y: root.padding
        width: Math.max(0, root.width - 2 * root.padding)
        height: Math.max(0, root.height - 2 * root.padding)
    }

    Loader {
        anchors.fill: parent
        active: root.tier !== "solid" && !root.glassBody
        sourceComponent: Item {
            Rectangle {
                anchors.fill: parent
                radius: root.effectiveRadius
                gradient: Gradient {
                    GradientStop { position: 0; color: "#14FFFFFF" }
                    GradientStop { position: 0.35; color: "#00FFFFFF" }
                }
            }
            GlassHairline {
                anchors.fill: parent
                radius: root.effectiveRadius
            }
        }
    }
}
