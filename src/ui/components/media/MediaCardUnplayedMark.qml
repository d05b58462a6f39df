import QtQuick
import TarvoTV

// The number of unplayed children in a media card's top-right corner.
MediaUnplayedBadge {
    required property MediaCard card
    objectName: "unplayedBadge"
    // (A dropped mark leaves its parent before it goes.)
    anchors.top: parent ? parent.top : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.margins: 6
    count: Number(card.unplayedCount)
}
