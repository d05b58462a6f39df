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

    FullscreenBackdrop {
        objectName: "detailBackdrop"
        anchors.fill: parent
        source: root.url
        fadeDuration: 800
        decodeWidth: root.decodeWidth
        blurSigma: root.blurSigma
    }
    Loader {
        anchors.fill: parent
        active: root.url.length > 0
        sourceComponent: DetailGradientScrim {}
    }
}
