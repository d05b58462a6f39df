import QtQuick
import TarvoTV
import TarvoTV.Design

// A media card's focus look, 5 outside its artwork and under it: the theme's
// focus shadows (the glow) and the ring, whose border stays outside the
// artwork. Made by the card while the ring shows.
Item {
    id: frame
    required property MediaCard card
    readonly property real ringRadius: card.isPerson ? width / 2 : Theme.radius(card.cardRadius + 5)
    x: -5
    y: -5
    width: card.artworkBox.width + 10
    height: card.artworkBox.height + 10

    Loader {
        anchors.fill: parent
        active: !frame.card.hideFocusGlow && Theme.borders.focusGlow.length > 0
        sourceComponent: FocusGlowFrame {
            objectName: "cardGlow"
            shadows: Theme.borders.focusGlow
            radius: frame.ringRadius
        }
    }
    Rectangle {
        objectName: "cardFocusRing"
        anchors.fill: parent
        radius: frame.ringRadius
        color: "transparent"
        border.width: 3
        border.color: frame.card.focusColor !== undefined && frame.card.focusColor !== null
                      ? frame.card.focusColor : CardStyle.ringColor
    }
}
