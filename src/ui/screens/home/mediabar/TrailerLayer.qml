import QtQuick
import TarvoTV

// The trailer preview's picture over a slide's backdrop: attached while a
// preview is on its way (the stream loads after the item's first draw),
// faded in over 800 ms once the trailer really runs. It takes no input.
Item {
    id: layer
    objectName: "mediaBarTrailer"
    required property MediaBarController controller
    readonly property bool shown: controller !== null && controller.trailerOutput !== null && controller.trailerBusy

    visible: shown
    opacity: Math.max(0.01, controller ? controller.trailerOpacity : 0)
    Behavior on opacity { NumberAnimation { duration: 800 } }
    MpvVideoItem {
        objectName: "mediaBarTrailerVideo"
        anchors.fill: parent
        output: layer.shown ? layer.controller.trailerOutput : null
    }
}
