import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A genre tile's veil over its artwork with the genre's name in capitals,
// shrunk to fit once the veil has its size (see CardPlaceholder).
Rectangle {
    id: veil
    required property MediaCard card
    anchors.fill: parent
    color: Qt.rgba(0, 0, 0, 0.45)
    radius: card.artworkArea.radius
    Text {
        visible: veil.card.hasTitle && String(veil.card.title).length > 0
        anchors.fill: parent
        anchors.margins: 12
        textFormat: Text.PlainText
        text: veil.card.hasTitle && width > 0 ? String(veil.card.title).toUpperCase() : ""
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.Fit
        minimumPixelSize: 8
        readonly property real fontSize: CardRules.genreLabelFontSize(veil.card.artworkBox.width)
        font.pixelSize: fontSize
        font.weight: Font.Bold
        // From the size, not from the font, which it is part of.
        font.letterSpacing: L10n.letterSpacingFor(text, 0.18 * fontSize)
        color: Theme.withOpacity(Theme.toolkit.onSurface, 0.9)
    }
}
