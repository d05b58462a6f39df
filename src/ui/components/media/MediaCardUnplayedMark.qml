import QtQuick
import TarvoTV

// The number of unplayed children in a media card's top-right corner.
MediaUnplayedBadge {
    required property MediaCard card
    objectName: "unplayedBadge"
    anchors.top: parent.top
    anchors.right: parent.right
    anchors.margins: 6
    count: Number(card.unplayedCount)
}
