import QtQuick
import TarvoTV

// A box of fixed size drifting across the area at constant speed, bouncing
// off its edges; the content hears whether it moves left. Where the box does
// not fit with its margins, the content fills the area and nothing moves.
Item {
    id: root
    property real boxWidth: 0
    property real boxHeight: 0
    property real speed: 0.7
    property Component content: null
    readonly property bool movingLeft: box.movingLeft
    readonly property alias state_: box

    BouncingBoxState {
        id: box
        areaWidth: root.width
        areaHeight: root.height
        boxWidth: root.boxWidth
        boxHeight: root.boxHeight
        speed: root.speed
    }
    FrameAnimation {
        running: box.placed
        onTriggered: box.tick(elapsedTime)
    }
    Loader {
        objectName: "bouncingContent"
        x: box.placed ? box.x : 0
        y: box.placed ? box.y : 0
        width: box.placed ? root.boxWidth : root.width
        height: box.placed ? root.boxHeight : root.height
        sourceComponent: root.content
    }
}
