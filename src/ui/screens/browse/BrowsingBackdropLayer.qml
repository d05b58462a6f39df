import QtQuick
import TarvoTV
import TarvoTV.Design

// The focused card's backdrop behind a browsing page, cross-faded over the
// last one, with the page's veil over it: the background colour at
// `veilAlpha` of 255 while a picture shows, at `plainAlpha` otherwise.
// Nothing shows in the compact layout or while the setting hides backdrops.
Item {
    id: layer
    property BrowsingBackdrop backdrop
    property bool compact: false
    property real veilAlpha: 115
    property real plainAlpha: 191
    readonly property bool shown: !compact && backdrop !== null && !backdrop.hidden && backdrop.url.length > 0

    FullscreenBackdrop {
        id: picture
        objectName: "browsingBackdrop"
        anchors.fill: parent
        visible: layer.shown
        source: visible ? layer.backdrop.url : ""
        fadeDuration: 800
        decodeWidth: layer.backdrop && layer.backdrop.blur > 0 ? 640 : 1920
        blurSigma: layer.backdrop ? Math.min(layer.backdrop.blur, 12) : 0
    }
    Rectangle {
        objectName: "browsingBackdropVeil"
        anchors.fill: parent
        color: Theme.withOpacity(Theme.colors.background, (layer.shown ? layer.veilAlpha : layer.plainAlpha) / 255)
    }
}
