import QtQuick
import TarvoTV

// A played item's check mark in a media card's top-right corner.
MediaWatchedBadge {
    required property MediaCard card
    objectName: "watchedBadge"
    // (A dropped mark leaves its parent before it goes.)
    anchors.top: parent ? parent.top : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.margins: 6
    size: 22
}
