import QtQuick
import TarvoTV

// A backdrop that fills its box and fades a new image in over the old one.
// Backdrops load at high priority and cover tall boxes (16:9 artwork); a
// failed one leaves the layer below it showing.
Item {
    id: root
    property string source
    property int fadeDuration: 800
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignTop
    // A fixed decode width (0: the box's) and a blur computed once on the
    // decode worker (0: sharp).
    property int decodeWidth: 0
    property int blurSigma: 0
    readonly property alias switcher: switcherState

    BackdropSwitcher {
        id: switcherState
        source: root.source
        fadeDuration: root.fadeDuration
    }
    Repeater {
        model: 2
        ArtworkImage {
            required property int index
            readonly property bool isCurrent: index === switcherState.currentLayer
            objectName: "backdropLayer" + index
            anchors.fill: parent
            z: isCurrent ? 0 : 1
            opacity: isCurrent ? 1 : switcherState.fadeProgress
            active: source.length > 0
            visible: active && opacity > 0
            source: index === 0 ? switcherState.firstLayer : switcherState.secondLayer
            priority: ArtworkSource.High
            sourceAspectRatio: 16 / 9
            boundMode: root.decodeWidth > 0 ? ArtworkSource.None : ArtworkSource.Layout
            decodeWidth: root.decodeWidth
            blurSigma: root.blurSigma
            horizontalAlignment: root.horizontalAlignment
            verticalAlignment: root.verticalAlignment
        }
    }
}
