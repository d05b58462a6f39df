import QtQuick
import TarvoTV
import TarvoTV.Design

// How far a media card's item was played, along its artwork's bottom: the
// track and the played part from the start (the right under a mirrored
// layout), drawn as one image.
CardMark {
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
    valueColor: Theme.colors.accent
    value: card.progressFraction
}
