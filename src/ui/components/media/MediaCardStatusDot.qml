import QtQuick
import TarvoTV

// A request's status in a media card's top-right corner.
SeerrStatusDot {
    required property MediaCard card
    anchors.top: parent.top
    anchors.right: parent.right
    anchors.margins: 6
    status: Number(card.seerrStatus)
    size: 20
}
