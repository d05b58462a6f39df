import QtQuick
import TarvoTV
import TarvoTV.Design

// A card of a miniature's row: the poster (or the backdrop of a thumbnail)
// clipped to the card radius, an optional progress bar, the name and the year.
Column {
    id: card
    objectName: "setupPreviewCard"
    property var entry: ({})
    property real imageHeight: 150
    property real aspect: 2 / 3
    property bool useBackdrop: false
    // Negative: no progress bar.
    property real progress: -1
    readonly property string picture: entry ? (useBackdrop ? entry.backdrop : entry.poster) || "" : ""
    width: imageHeight * aspect

    Rectangle {
        width: card.width
        height: card.imageHeight
        radius: Theme.radius(Theme.borders.cardRadius.value)
        color: "transparent"
        clip: true
        PreviewArtwork {
            anchors.fill: parent
            // A thumbnail of an item without a backdrop shows its poster.
            source: card.picture.length > 0 || !card.useBackdrop ? card.picture : (card.entry ? card.entry.poster || "" : "")
        }
        Row {
            objectName: "setupPreviewProgress"
            visible: card.progress >= 0
            x: 6; y: parent.height - 12
            width: parent.width - 12
            height: 6
            readonly property int filled: SetupPreviewRules.progressWeight(Math.max(0, card.progress))
            Rectangle { width: parent.width * parent.filled / 100; height: 6; color: Theme.colors.accent; radius: 3 }
            Rectangle { width: parent.width * (100 - parent.filled) / 100; height: 6; color: Theme.withOpacity(Theme.colors.scrim, 0.54); radius: 3 }
        }
    }
    Item { width: 1; height: 6 }
    Text {
        width: card.width
        text: card.entry ? card.entry.name : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        maximumLineCount: 1
        font.pixelSize: 13
        font.weight: Font.Bold
        color: Theme.colors.onSurface
    }
    Item { width: 1; height: 2 }
    Text {
        anchors.left: parent.left
        visible: text.length > 0
        text: card.entry ? card.entry.year : ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
    }
}
