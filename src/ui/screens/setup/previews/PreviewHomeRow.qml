import QtQuick
import TarvoTV
import TarvoTV.Design

// One home row of a miniature: its title and eight cards from item
// `offset` on, 12 apart, clipped at the edge.
Column {
    id: row
    property var items: []
    property var geometry: ({})
    property bool modern: true
    property string title
    property int offset: 0
    property bool thumbs: false
    property bool withFocus: false

    Text {
        objectName: "setupPreviewRowTitle"
        anchors.left: parent.left
        leftPadding: LayoutMirroring.enabled ? 8 : 16
        topPadding: row.modern ? 6 : 16
        rightPadding: LayoutMirroring.enabled ? 16 : 8
        bottomPadding: row.modern ? 1 : 8
        text: row.title
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
    }
    Item {
        width: parent.width
        height: cards.height + 10
        clip: true
        Row {
            id: cards
            objectName: "setupPreviewCards"
            anchors.left: parent.left; anchors.leftMargin: 16; y: 5
            spacing: 12
            Repeater {
                model: 8
                delegate: Loader {
                    id: slot
                    required property int index
                    readonly property var entry: SetupPreviewRules.itemAt(row.items, row.offset + index)
                    sourceComponent: row.withFocus && index === 0 ? focusedCard : card
                    onLoaded: item.entry = Qt.binding(() => entry)
                    Component {
                        id: card
                        PreviewRowCard {
                            imageHeight: row.thumbs ? row.geometry.thumbHeight : row.geometry.posterHeight
                            aspect: row.thumbs ? 16 / 9 : 2 / 3
                            useBackdrop: row.thumbs
                            progress: row.thumbs && slot.index < 2 ? (slot.index === 0 ? 0.35 : 0.7) : -1
                        }
                    }
                    Component {
                        id: focusedCard
                        PreviewFocusedCard { imageHeight: row.geometry.posterHeight }
                    }
                }
            }
        }
    }
}
