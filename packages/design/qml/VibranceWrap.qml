import QtQuick
import TarvoTV.Design

// Draws its content through the OLED vibrance colour filter while one is set.
Item {
    id: root
    default property alias content: holder.data
    readonly property bool filtering: Theme.vibranceActive && GraphicsInfo.api !== GraphicsInfo.Software
    readonly property var m: Theme.vibranceMatrix

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: root.filtering
        layer.effect: ShaderEffect {
            property matrix4x4 colorMatrix: root.m.length === 20
                ? Qt.matrix4x4(root.m[0], root.m[1], root.m[2], root.m[3],
                               root.m[5], root.m[6], root.m[7], root.m[8],
                               root.m[10], root.m[11], root.m[12], root.m[13],
                               root.m[15], root.m[16], root.m[17], root.m[18])
                : Qt.matrix4x4()
            property vector4d colorOffset: root.m.length === 20
                ? Qt.vector4d(root.m[4] / 255, root.m[9] / 255, root.m[14] / 255, root.m[19] / 255)
                : Qt.vector4d(0, 0, 0, 0)
            fragmentShader: "qrc:/TarvoTV/Design/shaders/color_matrix.frag.qsb"
        }
    }
}
