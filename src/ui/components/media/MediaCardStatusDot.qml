import QtQuick
import TarvoTV

// A request's status in a media card's top-right corner.
SeerrStatusDot {
    required property MediaCard card
    // (A dropped mark leaves its parent before it goes.)
    anchors.top: parent ? parent.top : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.margins: 6
    status: Number(card.seerrStatus)
    size: 20
}
