import QtQuick
import QtQuick.Shapes
import TarvoTV.Design

// Coloured backdrop laid behind everything while a glass theme is active.
Item {
    id: root
    readonly property real shortSide: Math.min(width, height)
    layer.enabled: false

    Shape {
        anchors.fill: parent
        visible: Theme.cheapBackdrop
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: root.width; y1: 0; x2: 0; y2: root.height
                GradientStop { position: 0; color: "#FF16395E" }
                GradientStop { position: 0.55; color: "#FF0B0F17" }
                GradientStop { position: 1; color: "#FF241E42" }
            }
            PathSvg { path: Theme.roundedRectPath(0, 0, root.width, root.height, 0) }
        }
    }

    Item {
        anchors.fill: parent
        visible: !Theme.cheapBackdrop
        Rectangle { anchors.fill: parent; color: "#FF05080F" }
        Shape {
            anchors.fill: parent
            component Glow: ShapePath {
                id: glow
                property real cx: 0
                property real cy: 0
                property real reach: 1000
                property color glowColor: "white"
                strokeWidth: -1
                fillGradient: RadialGradient {
                    centerX: glow.cx; centerY: glow.cy; centerRadius: glow.reach
                    focalX: glow.cx; focalY: glow.cy; focalRadius: 0
                    GradientStop { position: 0; color: glow.glowColor }
                    GradientStop { position: 1; color: Qt.rgba(glow.glowColor.r, glow.glowColor.g, glow.glowColor.b, 0) }
                }
                PathSvg { path: Theme.roundedRectPath(0, 0, root.width, root.height, 0) }
            }
            Glow { cx: root.width; cy: 0; reach: 1100; glowColor: "#8C0A85FF" }
            Glow { cx: 0; cy: root.height; reach: 1000; glowColor: "#6B7D59F2" }
            Glow { cx: root.width / 2; cy: root.height / 2; reach: 900; glowColor: "#4700C7C7" }
        }
        Rectangle { anchors.fill: parent; color: "#33FFFFFF" }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "#38000000" }
                GradientStop { position: 1; color: "#80000000" }
            }
        }
    }
}
