import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One titled row of the music library: the heading with its "See All" link
// (pointer only) and a strip of square cards (round for artists). Left on the
// first card and Right on the last stay in the row; Up and Down go to
// `verticalAction(up)`. Each card the keys or the pointer focus is reported
// once to `cardFocusAction(index)`, which pages the row near its end.
Column {
    id: rowItem
    required property int index
    required property string rowId
    required property string title
    required property string seeAll
    required property var cards
    property real side: 60
    property real cardSize: 148
    property bool grow: true
    property var activateAction: null
    property var seeAllAction: null
    property var hoverAction: null
    property var cardFocusAction: null
    property var rowFocusAction: null
    property var verticalAction: null
    property alias strip: strip
    readonly property color onSurface: Theme.colors.onSurface

    function call(action, ...args) {
        return typeof action === "function" ? action(...args) : undefined
    }

    spacing: 6
    Row {
        x: rowItem.side
        width: rowItem.width - 2 * rowItem.side
        spacing: 12
        Text {
            id: heading
            objectName: "musicRowTitle_" + rowItem.index
            width: Math.min(implicitWidth, parent.width - seeAllLink.width - 12)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            text: rowItem.title
            color: rowItem.onSurface
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Text {
            id: seeAllLink
            objectName: "musicSeeAll_" + rowItem.index
            visible: rowItem.seeAll.length > 0
            anchors.baseline: heading.baseline
            textFormat: Text.PlainText
            text: L10n.tr.seeAll + " ›"
            color: Theme.colors.accent
            font.pixelSize: 14
            TapHandler { onTapped: rowItem.call(rowItem.seeAllAction) }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
    LockedFocusRow {
        id: strip
        objectName: "musicRow_" + rowItem.index
        readonly property string rowId: rowItem.rowId
        readonly property int rowIndex: rowItem.index
        width: rowItem.width
        height: rowItem.cardSize + 82
        items: rowItem.cards
        keyRole: "key"
        itemExtent: rowItem.cardSize
        spacing: 12
        leftPadding: rowItem.side
        rightPadding: rowItem.side
        leadingPadding: 0
        itemDelegate: squareCard
        selectAction: (i, data) => rowItem.call(rowItem.activateAction, i)
        focusedItemAction: (i, data) => {
            if (strip.rowHasFocus)
                rowItem.call(rowItem.cardFocusAction, i)
        }
        rowFocusAction: focused => {
            if (!focused)
                return
            rowItem.call(rowItem.rowFocusAction)
            rowItem.call(rowItem.cardFocusAction, strip.focusedIndex)
        }
        verticalNavigation: up => rowItem.call(rowItem.verticalAction, up) === true
    }
    Component {
        id: squareCard
        Item {
            id: slot
            property var modelData
            property int index
            property bool focused
            readonly property var d: modelData && modelData.key !== undefined ? modelData : null
            objectName: "musicCard_" + rowItem.index + "_" + index
            MediaCard {
                y: 14
                cardWidth: rowItem.cardSize
                aspectRatio: 1
                title: slot.d ? slot.d.title : ""
                subtitle: slot.d ? slot.d.subtitle : ""
                imageUrl: slot.d ? slot.d.imageUrl : ""
                itemType: slot.d && slot.d.circular ? "Person" : "MusicAlbum"
                accessibleLabel: slot.d ? slot.d.title + (slot.d.subtitle.length > 0 ? ", " + slot.d.subtitle : "") : ""
                isFocused: slot.focused
                onFocusRequested: strip.requestFocusAt(slot.index)
                expandOnFocus: rowItem.grow
                tapAction: () => rowItem.call(rowItem.activateAction, slot.index)
                hoverStartAction: () => rowItem.call(rowItem.hoverAction, slot.index)
            }
        }
    }
}
