import QtQuick
import TarvoTV
import TarvoTV.Design

// How far a media card's item was played, along its artwork's bottom.
Rectangle {
    id: track
    required property MediaCard card
    objectName: "progressTrack"
    // (A dropped bar leaves its parent before it goes.)
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.margins: 6
    height: 6
    radius: 3
    color: Theme.withOpacity(Theme.colors.scrim, 0.54)
    Rectangle {
        objectName: "progressValue"
        // From the start: the right edge under a mirrored layout.
        anchors.left: parent.left
        width: parent.width * track.card.progressFraction
        height: parent.height
        radius: 3
        color: Theme.colors.accent
    }
}
