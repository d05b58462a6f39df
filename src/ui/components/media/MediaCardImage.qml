import QtQuick
import TarvoTV
import QtQuick.Window
import TarvoTV.Design

// A media card's artwork image, made by the card while it has an image
// address; the card shows its placeholder (or a person's icon) in its place
// when the image fails.
BoundedArtworkImage {
    required property MediaCard card
    objectName: "cardImage"
    anchors.fill: parent
    anchors.margins: card.isLogo ? 8 : 0
    source: card.imageUrl
    fillMode: card.isLogo ? Image.PreserveAspectFit : Image.PreserveAspectCrop
    settledWidth: card.settledArtworkWidth - 2 * anchors.margins
    settledHeight: card.settledArtworkHeight - 2 * anchors.margins
    subject: card.artworkSubject
    maxDecodeWidth: CardRules.maxDecodeWidth(card.settledAspectRatio)
    minDecodeWidth: 64
    // Cropped artwork is decoded at the box's own width in pixels, so that
    // a card at rest draws it texel for pixel; it is smoothed only while the
    // focus scales the card.
    decodeWidth: card.isLogo ? 0 : Math.max(minDecodeWidth, Math.min(maxDecodeWidth,
                     Math.ceil(settledWidth * Math.min(2, Math.max(1, Screen.devicePixelRatio)))))
    unscaled: card.artworkScale === 1
    // Logos sit inside the rounded background; other artwork is rounded itself.
    cornerRadius: card.isLogo ? 0 : card.artworkArea.radius
}
