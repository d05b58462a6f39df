import QtQuick
import TarvoTV

// A backdrop that fills its box and fades a new image in over the old one.
// Backdrops load at high priority and cover tall boxes (16:9 artwork); a
// failed one leaves the layer below it showing. Each of the two layers is
// made only while it holds an image: the second one only for a fade, and
// neither while there is no backdrop.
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

    // One layer: the current one shows fully, the other fades in above it.
    component Layer: ArtworkImage {
        required property int slot
        required property BackdropSwitcher switcher
        readonly property bool isCurrent: slot === switcher.currentLayer
        objectName: "backdropLayer" + slot
        anchors.fill: parent
        z: isCurrent ? 0 : 1
        opacity: isCurrent ? 1 : switcher.fadeProgress
        visible: opacity > 0
        source: slot === 0 ? switcher.firstLayer : switcher.secondLayer
        priority: ArtworkSource.High
        sourceAspectRatio: 16 / 9
        boundMode: decodeWidth > 0 ? ArtworkSource.None : ArtworkSource.Layout
    }
    Loader {
        anchors.fill: parent
        active: switcherState.firstLayer.length > 0
        z: switcherState.currentLayer === 0 ? 0 : 1
        sourceComponent: Layer {
            slot: 0
            switcher: switcherState
            decodeWidth: root.decodeWidth
            blurSigma: root.blurSigma
            horizontalAlignment: root.horizontalAlignment
            verticalAlignment: root.verticalAlignment
        }
    }
    Loader {
        anchors.fill: parent
        active: switcherState.secondLayer.length > 0
        z: switcherState.currentLayer === 1 ? 0 : 1
        sourceComponent: Layer {
            slot: 1
            switcher: switcherState
            decodeWidth: root.decodeWidth
            blurSigma: root.blurSigma
            horizontalAlignment: root.horizontalAlignment
            verticalAlignment: root.verticalAlignment
        }
    }
}
