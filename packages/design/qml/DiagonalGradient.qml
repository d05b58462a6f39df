import QtQuick
import TarvoTV.Design

// A rounded area filled with a gradient from its top-left corner to its
// bottom-right one, through a middle colour halfway. Drawn with a shader;
// the software renderer gets the same stops across.
Item {
    id: root
    property color startColor: "transparent"
    property color middleColor: "transparent"
    property color endColor: "transparent"
    property real radius: 0

    ShaderEffect {
        visible: GraphicsInfo.api !== GraphicsInfo.Software && root.width > 0 && root.height > 0
        anchors.fill: parent
        property size itemSize: Qt.size(width, height)
        property real radius: root.radius
        property real middle: 0.5
        property color start: root.startColor
        property color centre: root.middleColor
        property color end: root.endColor
        fragmentShader: "qrc:/TarvoTV/Design/shaders/rounded_gradient.frag.qsb"
    }
    Loader {
        anchors.fill: parent
        active: GraphicsInfo.api === GraphicsInfo.Software
        sourceComponent: Rectangle {
            radius: root.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: root.startColor }
                GradientStop { position: 0.5; color: root.middleColor }
                GradientStop { position: 1; color: root.endColor }
            }
        }
    }
}
