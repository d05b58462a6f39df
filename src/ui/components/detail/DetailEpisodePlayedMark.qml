import QtQuick
import TarvoTV
import TarvoTV.Design

// A played episode's check mark in its thumbnail's top-right corner.
Rectangle {
    required property DetailEpisodeCardItem card
    objectName: "episodePlayedMark"
    anchors.top: parent.top
    anchors.right: parent.right
    anchors.margins: 6
    width: 20
    height: 20
    radius: 10
    color: card.accentColor
    AdaptiveIcon { anchors.centerIn: parent; icon: "check"; size: 14; color: "white" }
}
