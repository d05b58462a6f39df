import QtQuick
import TarvoTV

// The loading mark over the whole picture at the place the viewer chose:
// one of nine anchors with their insets, or moving about for "bouncing".
Item {
    id: root
    property string message
    property bool showText: true
    property string position: "middle"

    // left, top, right, bottom insets and the alignment of each place.
    readonly property var places: ({
        "topLeft": [40, 40, 40, 40, 0, 0], "topCenter": [24, 40, 24, 0, 1, 0], "topRight": [40, 40, 40, 40, 2, 0],
        "middleLeft": [40, 24, 0, 24, 0, 1], "middle": [0, 0, 0, 0, 1, 1], "middleRight": [0, 24, 40, 24, 2, 1],
        "bottomLeft": [40, 40, 40, 40, 0, 2], "bottomCenter": [24, 0, 24, 40, 1, 2],
        "bottomRight": [40, 40, 40, 40, 2, 2], "bouncing": [40, 40, 40, 40, 1, 1]
    })
    readonly property var place: places[position] || places["middle"]
    readonly property real areaX: place[0]
    readonly property real areaY: place[1]
    readonly property real areaW: Math.max(0, width - place[0] - place[2])
    readonly property real areaH: Math.max(0, height - place[1] - place[3])

    property string speed: "fast"
    // The mark's size against its own (a preview draws it smaller or larger).
    property real markScale: 1
    BouncingMotion { id: motion; speed: root.speed }
    FrameAnimation {
        running: root.visible && root.position === "bouncing"
        onTriggered: motion.tick(elapsedTime)
    }

    PlayerLoadingOverlay {
        id: mark
        message: root.message
        showText: root.showText
        scale: root.markScale
        transformOrigin: Item.TopLeft
        readonly property real alignX: root.position === "bouncing" ? motion.x : root.place[4] - 1
        readonly property real alignY: root.position === "bouncing" ? motion.y : root.place[5] - 1
        x: root.areaX + (root.areaW - width * root.markScale) * (alignX + 1) / 2
        y: root.areaY + (root.areaH - height * root.markScale) * (alignY + 1) / 2
    }
}
