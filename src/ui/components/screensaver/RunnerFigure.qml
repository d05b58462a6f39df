import QtQuick

// A small running figure: legs and arms swing at the chosen pace; it faces
// left while it moves left.
Item {
    id: root
    property real figureSize: 96
    property bool movingLeft: false
    // ScreensaverChoices.Slow .. Ultra.
    property int pace: 3
    readonly property int stride: pace <= 1 ? 700 : pace === 2 ? 520 : pace === 3 ? 380 : 260
    readonly property color ink: "#56D9CC"

    Item {
        width: root.figureSize
        height: root.figureSize
        anchors.centerIn: parent
        transform: Scale { origin.x: root.figureSize / 2; xScale: root.movingLeft ? -1 : 1 }
        readonly property real u: root.figureSize / 96

        Rectangle { x: 52 * parent.u; y: 6 * parent.u; width: 16 * parent.u; height: width; radius: width / 2; color: root.ink }
        Rectangle {
            id: torso
            x: 46 * parent.u; y: 24 * parent.u; width: 9 * parent.u; height: 34 * parent.u; radius: width / 2
            color: root.ink; rotation: 14; transformOrigin: Item.Top
        }
        Repeater {
            model: [{ top: 28, len: 26, phase: 1 }, { top: 28, len: 26, phase: -1 },
                    { top: 56, len: 34, phase: -1 }, { top: 56, len: 34, phase: 1 }]
            Rectangle {
                required property var modelData
                x: 46 * parent.u; y: modelData.top * parent.u
                width: 8 * parent.u; height: modelData.len * parent.u; radius: width / 2
                color: root.ink
                transformOrigin: Item.Top
                SequentialAnimation on rotation {
                    loops: Animation.Infinite
                    NumberAnimation { from: 38 * modelData.phase; to: -38 * modelData.phase; duration: root.stride; easing.type: Easing.InOutSine }
                    NumberAnimation { from: -38 * modelData.phase; to: 38 * modelData.phase; duration: root.stride; easing.type: Easing.InOutSine }
                }
            }
        }
    }
}
