import QtQuick
import TarvoTV

// A poster's box art by its plain address, where the page has no retro
// artwork: made by the card only while it has such an address.
ArtworkImage {
    required property GamePosterCardItem card
    objectName: "gamePosterArt"
    anchors.fill: parent
    active: card.artworkActive
    source: card.plainAddress
    authorization: true
    maxDecodeWidth: 1024
    cornerRadius: card.radius
}
