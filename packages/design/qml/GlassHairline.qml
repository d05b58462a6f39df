import QtQuick
import TarvoTV.Design
import QtQuick.Shapes

// 1 px rim of a glass pane, light at the top and fading toward the bottom.
Shape {
    id: root
    property real radius: 0
    containsMode: Shape.FillContains
    enabled: false
    ShapePath {
        strokeWidth: -1
        fillRule: ShapePath.OddEvenFill
        fillGradient: LinearGradient {
            x1: 0; y1: 0; x2: 0; y2: root.height
            GradientStop { position: 0; color: "#59FFFFFF" }
            GradientStop { position: 1; color: "#0FFFFFFF" }
        }
        PathSvg {
            path: root.width > 2 && root.height > 2
                  ? Theme.roundedRectPath(0, 0, root.width, root.height, root.radius)
                    + " " + Theme.roundedRectPath(1, 1, root.width - 2, root.height - 2, Math.max(0, root.radius - 1))
                  : ""
        }
    }
}
