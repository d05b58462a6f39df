import QtQuick
import TarvoTV

// A played item's check mark in a media card's top-right corner.
MediaWatchedBadge {
    required property MediaCard card
    objectName: "watchedBadge"
    anchors.top: parent.top
    anchors.right: parent.right
    anchors.margins: 6
    size: 22
}
