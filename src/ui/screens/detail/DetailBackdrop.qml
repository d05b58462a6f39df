import QtQuick
import TarvoTV
import TarvoTV.Design

// The page's backdrop behind everything: cross-faded, aligned to the top,
// decoded at 640 pixels and blurred once on the decode worker when a blur is
// set (1920 pixels and sharp otherwise), under the darkening scrim. Without
// an image there is only the page's black, which the scrim would not change:
// it is made only while there is one.
Item {
    id: root
    property string url
    property int blurSigma: 10
    property int decodeWidth: blurSigma > 0 ? 640 : 1920
    property int fadeDuration: 800
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignTop
    // A flat black at this opacity instead of the gradient scrim (the
    // minimalist page); below 0: the scrim.
    property real dimAlpha: -1
    // How far the window's top lies above the page's (the toolbar's music bar
    // takes its room above the page): the picture and its scrim reach up
    // under the bar instead of leaving a black band there. Read again when
    // the page's height changes with that room.
    readonly property real reachUp: {
        root.height
        return root.Window.window ? Math.max(0, -root.mapFromItem(null, 0, 0).y) : 0
    }

    FullscreenBackdrop {
        objectName: "detailBackdrop"
        anchors.fill: parent
        anchors.topMargin: -root.reachUp
        source: root.url
        fadeDuration: root.fadeDuration
        decodeWidth: root.decodeWidth
        blurSigma: root.blurSigma
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
    }
    Loader {
        anchors.fill: parent
        anchors.topMargin: -root.reachUp
        active: root.url.length > 0 && root.dimAlpha < 0
        sourceComponent: DetailGradientScrim {}
    }
    Rectangle {
        objectName: "detailBackdropDim"
        anchors.fill: parent
        anchors.topMargin: -root.reachUp
        visible: root.dimAlpha >= 0
        color: Qt.rgba(0, 0, 0, Math.max(0, root.dimAlpha))
    }
}
