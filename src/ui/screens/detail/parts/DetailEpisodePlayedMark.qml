import QtQuick
import TarvoTV
import TarvoTV.Design

// A played episode's check mark in its thumbnail's top-right corner.
Rectangle {
    required property DetailEpisodeCardItem card
    objectName: "episodePlayedMark"
    // (A dropped mark leaves its parent before it goes.)
    anchors.top: parent ? parent.top : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.margins: 6
    width: 20
    height: 20
    radius: 10
    color: card.accentColor
    AdaptiveIcon { anchors.centerIn: parent; icon: "check"; size: 14; color: "white" }
}
