import QtQuick
import TarvoTV
import TarvoTV.Design

// One summary card of the spotlight strip: a drawn item (scrim, icon badge,
// title fitted to two lines, summary, arrow and frame, and the gradient
// with the card's icon while no picture shows) over the card's picture.
// Press 0.98; focus 1.03 only with card-focus expansion on.
SpotlightSummaryCardItem {
    id: card
    property string cardImage
    property string cardIcon
    property bool focusExpansion: false

    glyph: Theme.iconText(cardIcon) || Theme.iconText(cardIcon.replace(/_(outlined|rounded)$/, ""))
    arrowGlyph: Theme.iconText("arrow_forward")
    iconFamily: Theme.iconFontFamily
    focusColor: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
    neon: Theme.isNeonPulse
    fallback: picture.status !== Image.Ready

    scale: card.pressed ? 0.98 : (card.active && card.focusExpansion ? 1.03 : 1)
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

    fallbackStart: Theme.colors.surfaceVariant
    fallbackEnd: Theme.colors.surface

    ArtworkImage {
        id: picture
        z: -1
        anchors.fill: parent
        anchors.margins: 1
        visible: card.cardImage.length > 0
        source: card.cardImage
        authorization: true
        cornerRadius: 13
        verticalAlignment: Image.AlignTop
        // Grown with the card's focus, unless the platform asks for no animations.
        zoom: card.active && card.focusExpansion && !FocusEnvironment.animationsDisabled ? 1.06 : 1
        Behavior on zoom { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }
    }
}
