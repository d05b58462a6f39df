import QtQuick
import TarvoTV
import TarvoTV.Design

// The focused first card of a modern row: a landscape picture at the row's
// poster height with the focus ring, the whole name, the year, and the
// rating and overview reaching over the next cards.
Column {
    id: card
    objectName: "setupPreviewFocusedCard"
    property var entry: ({})
    property real imageHeight: 240
    readonly property real imageWidth: imageHeight * 16 / 9
    readonly property real cardRadius: Theme.radius(Theme.borders.cardRadius.value)

    // Each part from the start edge: the right one in right to left.
    Item {
        anchors.left: parent.left
        width: card.imageWidth
        height: card.imageHeight
        Rectangle {
            anchors.fill: parent
            radius: card.cardRadius
            color: "transparent"
            clip: true
            PreviewArtwork {
                anchors.fill: parent
                source: !card.entry ? "" : card.entry.backdrop ? card.entry.backdrop : card.entry.poster || ""
            }
        }
        Rectangle {
            objectName: "setupPreviewFocusRing"
            anchors.fill: parent
            anchors.margins: -3.5
            radius: card.cardRadius + Theme.radius(3.5)
            color: "transparent"
            border.width: 3
            border.color: Theme.borders.focusBorder.color
        }
    }
    Item { width: 1; height: 6 }
    Text {
        anchors.left: parent.left
        text: card.entry ? card.entry.name : ""
        textFormat: Text.PlainText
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
    Item { width: 1; height: 4 }
    Item {
        anchors.left: parent.left
        width: card.imageWidth
        height: 76
        // Reaching over the next cards, which follow in the reading direction.
        Column {
            anchors.left: parent.left
            width: card.imageWidth * 2.4
            spacing: 4
            PreviewRating { anchors.left: parent.left; item: card.entry }
            Text {
                horizontalAlignment: Text.AlignLeft
                width: parent.width
                visible: text.length > 0
                text: card.entry ? card.entry.overview : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                lineHeight: 1.4
                font.pixelSize: 12
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
        }
    }
}
