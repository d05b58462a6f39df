import QtQuick
import TarvoTV
import TarvoTV.Design

// The channel carousel over the TV player: a header for the centred
// channel's programme above an endless strip of cards. The strip is a small
// pool of cards placed around the centre by their distance from the centred
// virtual index, so however far it has run no item stands millions of
// pixels away. Keys go to the carousel's state.
FocusScope {
    id: overlay
    objectName: "channelCarousel"
    property ChannelCarouselState carousel
    signal dismissed()
    readonly property int count: carousel ? carousel.count : 0
    readonly property bool endless: carousel && count > carousel.visibleCount
    // The centred virtual index, gliding 110 ms between steps.
    property real shownIndex: carousel ? carousel.virtualIndex : 0
    Behavior on shownIndex { enabled: overlay.endless; NumberAnimation { duration: 110; easing.type: Easing.Linear } }
    focus: true

    Keys.onPressed: event => { if (overlay.carousel) event.accepted = overlay.carousel.handleKey(event.key, event.isAutoRepeat, false) }
    Keys.onReleased: event => { if (overlay.carousel) event.accepted = overlay.carousel.handleKey(event.key, event.isAutoRepeat, true) }

    Connections {
        target: overlay.carousel
        function onDismissRequested() { slideOut.start() }
    }

    Rectangle {
        id: panel
        width: parent.width
        height: column.implicitHeight + 66
        y: parent.height - height
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.28; color: Qt.rgba(0, 0, 0, 0.82) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.94) }
        }
        NumberAnimation on y { id: slideIn; from: overlay.height; to: overlay.height - panel.height; duration: 180; easing.type: Easing.OutCubic; running: true }
        NumberAnimation { id: slideOut; target: panel; property: "y"; to: overlay.height; duration: 140; easing.type: Easing.InCubic
                          onFinished: overlay.dismissed() }

        Column {
            id: column
            x: 33; y: 33
            width: parent.width - 66
            spacing: 12
            onWidthChanged: if (overlay.carousel && width > 0) overlay.carousel.setAvailableWidth(width)
            Component.onCompleted: if (overlay.carousel && width > 0) overlay.carousel.setAvailableWidth(width)
            Column {
                objectName: "carousel-program-header"
                width: parent.width
                height: 6 + 28 + 2 + 20 + 4 + 46
                topPadding: 6
                leftPadding: 16
                spacing: 2
                Text {
                    width: parent.width - 32
                    text: overlay.carousel ? overlay.carousel.headerTitle : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: "white"
                    font.pixelSize: 20; font.bold: true
                }
                Text {
                    width: parent.width - 32
                    text: overlay.carousel ? overlay.carousel.headerMeta : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.pixelSize: 14
                }
                Text {
                    width: parent.width - 32
                    topPadding: 4
                    text: overlay.carousel ? overlay.carousel.headerOverview : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 18
                }
            }
            Item {
                id: strip
                objectName: "channelCarouselStrip"
                width: parent.width
                height: 151
                // Its height is kept while the channels load, so the overlay has its final size.
                opacity: overlay.carousel && overlay.carousel.loaded && overlay.count > 0 ? 1 : 0
                readonly property int pool: !overlay.carousel ? 0
                                            : overlay.endless ? overlay.carousel.visibleCount + 4 : overlay.count
                readonly property int half: overlay.endless ? Math.floor(pool / 2) : Math.floor(overlay.count / 2)
                Repeater {
                    model: strip.pool
                    delegate: ChannelCarouselCard {
                        // The virtual index this card shows: the pool follows the centre.
                        readonly property real first: Math.round(overlay.shownIndex) - strip.half
                        readonly property real k: first + index
                        readonly property int entryIndex: overlay.count > 0 ? ((k % overlay.count) + overlay.count) % overlay.count : 0
                        objectName: "carouselCard_" + index
                        width: overlay.carousel ? overlay.carousel.cardWidth : 320
                        x: (strip.width - width) / 2 + (k - (overlay.endless ? overlay.shownIndex : overlay.carousel.virtualIndex))
                           * (overlay.carousel ? overlay.carousel.pitch : 330)
                        focused: overlay.carousel && k === overlay.carousel.virtualIndex
                        entry: overlay.carousel && overlay.carousel.entryRevision >= 0
                               ? overlay.carousel.entries.get(entryIndex) : ({})
                    }
                }
            }
        }
    }
}
