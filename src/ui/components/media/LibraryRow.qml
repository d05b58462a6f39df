import QtQuick
import QtQml.Models
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A titled horizontal row of ready-made cards, with loading and empty
// states, tall enough for cards that grow with focus.
HorizontalScrollSection {
    id: row
    property real cardHeight: 220
    property bool loading: false
    property real uiScale: 1
    property bool focusExpansion: true
    // The cards, in order.
    property alias cards: cardModel.children
    readonly property var metrics: CardRules.libraryRowMetrics(cardHeight, uiScale, focusExpansion)
    readonly property int cardCount: cardModel.count

    headerLeft: 16 * uiScale
    headerTop: 16 * uiScale
    headerRight: 8 * uiScale
    headerBottom: 8 * uiScale
    showArrows: cardCount > 0
    flickable: list

    ObjectModel { id: cardModel }

    Item {
        width: row.width
        height: row.metrics.bodyHeight
        BusyIndicatorRing {
            visible: row.loading
            anchors.centerIn: parent
            size: 24 * row.uiScale
        }
        ListView {
            id: list
            objectName: "libraryRowList"
            visible: !row.loading && row.cardCount > 0
            anchors.fill: parent
            orientation: ListView.Horizontal
            clip: false
            spacing: row.metrics.gap
            leftMargin: 20 * row.uiScale
            rightMargin: 20 * row.uiScale
            topMargin: row.metrics.topPadding
            bottomMargin: 5 * row.uiScale
            model: cardModel
        }
        Text {
            objectName: "libraryRowEmpty"
            visible: !row.loading && row.cardCount === 0
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: L10n.tr.noItems
            font.pixelSize: Theme.text.bodyMedium.size || 14
            color: Qt.rgba(Theme.toolkit.onSurface.r, Theme.toolkit.onSurface.g, Theme.toolkit.onSurface.b, 128 / 255)
        }
    }
}
