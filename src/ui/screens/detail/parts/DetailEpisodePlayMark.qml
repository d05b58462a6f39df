import QtQuick
import TarvoTV
import TarvoTV.Design

// The play mark at the right end of the next-up card.
AdaptiveIcon {
    required property DetailEpisodeCardItem card
    x: card.width - card.playMarkSize - card.gap + 4
    anchors.verticalCenter: parent.verticalCenter
    icon: "play_circle_outline"
    size: card.playMarkSize
    color: "#8affffff"
}
