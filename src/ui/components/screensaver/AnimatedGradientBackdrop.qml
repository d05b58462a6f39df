import QtQuick
import QtQuick.Shapes
import TarvoTV

// One of the generated backdrops: a colour gradient turning once every 18 s,
// breathing between 100 % and 112 %, with a drifting glow. Its own layer.
Item {
    id: root
    property int backdrop: ScreensaverChoices.Velkora
    clip: true

    GradientBackdropState {
        id: frame
        backdrop: root.backdrop
        NumberAnimation on t {
            from: 0
            to: 1
            duration: 18000
            loops: Animation.Infinite
        }
    }

    readonly property var colors: frame.colors
    readonly property int count: colors.length
    // Up to eight evenly spaced stops; the ones beyond the palette repeat its last colour at the end.
    function stopColor(i) { return colors[Math.min(i, count - 1)] }
    function stopPosition(i) { return i < count ? i / Math.max(1, count - 1) : 1 }
    function ax(v) { return (v + 1) / 2 * width }
    function ay(v) { return (v + 1) / 2 * height }

    Shape {
        id: shape
        anchors.fill: parent
        scale: frame.breathing
        transformOrigin: Item.Center
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: root.ax(frame.from.x)
                y1: root.ay(frame.from.y)
                x2: root.ax(frame.to.x)
                y2: root.ay(frame.to.y)
                spread: ShapeGradient.PadSpread
                GradientStop { position: root.stopPosition(0); color: root.stopColor(0) }
                GradientStop { position: root.stopPosition(1); color: root.stopColor(1) }
                GradientStop { position: root.stopPosition(2); color: root.stopColor(2) }
                GradientStop { position: root.stopPosition(3); color: root.stopColor(3) }
                GradientStop { position: root.stopPosition(4); color: root.stopColor(4) }
                GradientStop { position: root.stopPosition(5); color: root.stopColor(5) }
                GradientStop { position: root.stopPosition(6); color: root.stopColor(6) }
                GradientStop { position: root.stopPosition(7); color: root.stopColor(7) }
            }
            startX: 0
            startY: 0
            PathLine { x: shape.width; y: 0 }
            PathLine { x: shape.width; y: shape.height }
            PathLine { x: 0; y: shape.height }
            PathLine { x: 0; y: 0 }
        }
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: root.ax(frame.glowCentre.x)
                centerY: root.ay(frame.glowCentre.y)
                focalX: centerX
                focalY: centerY
                centerRadius: frame.glowRadius * Math.min(shape.width, shape.height)
                GradientStop { position: 0; color: frame.glowCentreColor }
                GradientStop { position: 0.65; color: frame.glowMiddleColor }
                GradientStop { position: 1; color: "transparent" }
            }
            startX: 0
            startY: 0
            PathLine { x: shape.width; y: 0 }
            PathLine { x: shape.width; y: shape.height }
            PathLine { x: 0; y: shape.height }
            PathLine { x: 0; y: 0 }
        }
    }
}
