import QtQuick
import TarvoTV

// A video-site video playing in an embedded web view, for previews: the
// page of EmbeddedTrailer in the web view of the TarvoTV.WebView module,
// shown at whatever size the owner gives it (the page covers it, centred).
// Where no web view exists it shows nothing and reports embeddedUnavailable.
Item {
    id: root
    property alias videoId: trailer.videoId
    property alias muted: trailer.muted
    property alias showControls: trailer.showControls
    property alias captionsEnabled: trailer.captionsEnabled
    property alias loop: trailer.loop
    property alias ignorePointer: trailer.ignorePointer
    property alias suspended: trailer.suspended
    property alias autoplayTimeout: trailer.autoplayTimeout
    property alias siteOrigin: trailer.siteOrigin
    readonly property EmbeddedTrailer state: trailer
    signal playbackStarted()
    signal ended()
    signal autoplayFailed()
    signal embeddedUnavailable()

    enabled: !trailer.ignorePointer
    clip: true

    EmbeddedTrailer {
        id: trailer
        onPlaybackStarted: root.playbackStarted()
        onEnded: root.ended()
        onAutoplayFailed: root.autoplayFailed()
        onEmbeddedUnavailable: root.embeddedUnavailable()
    }

    Loader {
        id: web
        objectName: "embeddedTrailerWeb"
        anchors.fill: parent
        visible: trailer.active
        source: "qrc:/TarvoTV/WebView/webview/EmbeddedTrailerWebView.qml"
        onStatusChanged: if (status === Loader.Error) trailer.webViewUnavailable()
        onLoaded: {
            item.trailer = trailer
            trailer.attachWebView()
        }
    }

    // Covers the site's start-up chrome for a moment after playback starts.
    Rectangle {
        objectName: "embeddedTrailerMask"
        anchors.fill: parent
        color: "black"
        visible: trailer.active && !trailer.ignorePointer
        opacity: trailer.maskVisible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
