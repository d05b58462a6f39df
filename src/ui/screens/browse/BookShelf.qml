import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One titled shelf of the book library: book covers (with their format
// badge and time chip), round author cards or genre chips, in a row whose
// focus stays inside it sideways; Up and Down go to `verticalKey(up)`; a
// held select, the menu key or a long press asks for the card's menu.
Column {
    id: shelf
    property int shelfIndex: 0
    property string title
    property int variant: 0 // BookBrowseScreenModel.Poster, Avatar, Chip
    property bool hasSeeAll: false
    property bool audioOnly: false
    property var cards: []
    property real cardWidth: 132
    property var seeAllAction: null
    property var selectAction: null
    // function(index): the card's menu (select held, the menu key, a long press or secondary click).
    property var longPressAction: null
    property var verticalKey: null
    property var focusedAction: null
    readonly property alias strip: strip
    // The room above a cover for its focused look: the cover grows upward
    // from its bottom edge, and the ring lies a few pixels outside it; the
    // row clips at its edges.
    readonly property real coverHeight: variant === 1 || audioOnly ? cardWidth : cardWidth * 1.5
    readonly property real focusHeadroom: variant === 2 ? 5 : coverHeight * (CardRules.focusScale() - 1) + 8
    readonly property real rowHeight: variant === 2 ? 56
                                    : variant === 1 ? cardWidth + 48 + focusHeadroom - 5
                                    : coverHeight + 48 + 12 + focusHeadroom - 5
    readonly property color onSurface: Theme.colors.onSurface

    topPadding: 10
    spacing: 6

    Item {
        x: 16
        width: shelf.width - 32
        height: heading.height
        Text {
            id: heading
            objectName: "bookShelfTitle_" + shelf.shelfIndex
            // At the reading side, a Latin title too.
            anchors.left: parent.left
            width: parent.width - (seeAll.visible ? seeAll.width + 12 : 0)
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            elide: Text.ElideRight
            text: shelf.title
            color: shelf.onSurface
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        // Reached with the pointer only: the keys never stop here.
        Text {
            id: seeAll
            objectName: "bookSeeAll_" + shelf.shelfIndex
            visible: shelf.hasSeeAll
            anchors.right: parent.right
            anchors.baseline: heading.baseline
            textFormat: Text.PlainText
            text: L10n.tr.seeAll
            color: Theme.withOpacity(shelf.onSurface, 0.7)
            font.pixelSize: 12
            TapHandler { onTapped: if (typeof shelf.seeAllAction === "function") shelf.seeAllAction() }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
    LockedFocusRow {
        id: strip
        objectName: "bookShelf_" + shelf.shelfIndex
        // The page finds the shelf to scroll to and its remembered card by it.
        readonly property int shelfIndex: shelf.shelfIndex
        width: shelf.width
        height: shelf.rowHeight
        items: shelf.cards
        keyRole: "key"
        itemExtent: shelf.variant === 2 ? 150 : shelf.cardWidth
        spacing: 12
        leadingPadding: 0
        leftPadding: 16
        rightPadding: 20
        clip: true
        itemDelegate: shelf.variant === 2 ? chipCard : coverCard
        selectAction: (i, data) => { if (typeof shelf.selectAction === "function") shelf.selectAction(i) }
        longPressAction: (i, data) => { if (typeof shelf.longPressAction === "function") shelf.longPressAction(i) }
        focusedItemAction: (i, data) => { if (strip.rowHasFocus && typeof shelf.focusedAction === "function") shelf.focusedAction(i) }
        rowFocusAction: focused => { if (focused && typeof shelf.focusedAction === "function") shelf.focusedAction(strip.focusedIndex) }
        verticalNavigation: up => typeof shelf.verticalKey === "function" && shelf.verticalKey(up)
    }
    Component {
        id: chipCard
        Item {
            id: slot
            property var modelData
            property int index
            property bool focused
            readonly property var d: modelData && modelData.key !== undefined ? modelData : null
            Item {
                y: 6
                width: 150
                height: 44
                scale: slot.focused ? 1.04 : 1.0
                AdaptiveGlass {
                    anchors.fill: parent
                    radius: 22
                    blur: 12
                    color: Theme.withOpacity(shelf.onSurface, 0.08)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 22
                    color: slot.focused ? Theme.withOpacity(shelf.onSurface, 0.08) : "transparent"
                    border.width: slot.focused ? 2 : 0
                    border.color: FocusTheme.focusBorderColor
                }
                Behavior on scale { NumberAnimation { duration: 120 } }
                Accessible.role: Accessible.Button
                Accessible.name: slot.d ? slot.d.title : ""
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    text: slot.d ? slot.d.title : ""
                    color: shelf.onSurface
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                TapHandler { onTapped: if (typeof shelf.selectAction === "function") shelf.selectAction(slot.index) }
            }
        }
    }
    Component {
        id: coverCard
        Item {
            id: slot
            property var modelData
            property int index
            property bool focused
            readonly property var d: modelData && modelData.key !== undefined ? modelData : null
            MediaCard {
                y: shelf.focusHeadroom
                x: shelf.variant === 1 ? 0 : 0
                cardWidth: shelf.cardWidth
                aspectRatio: slot.d ? slot.d.aspect : 2 / 3
                title: slot.d ? slot.d.title : ""
                subtitle: slot.d ? slot.d.subtitle : ""
                imageUrl: slot.d ? slot.d.imageUrl : ""
                itemType: slot.d ? slot.d.itemType : ""
                isFavorite: slot.d ? slot.d.favorite : false
                isPlayed: slot.d ? slot.d.played : false
                playedPercentage: slot.d && slot.d.playedPercentage !== undefined ? slot.d.playedPercentage : undefined
                lowerBadges: slot.d !== null && slot.d.badge.length > 0
                accessibleLabel: slot.d ? slot.d.title + (slot.d.subtitle.length > 0 ? ", " + slot.d.subtitle : "") : ""
                isFocused: slot.focused
                onFocusRequested: strip.requestFocusAt(slot.index)
                expandOnFocus: true
                tapAction: () => { if (typeof shelf.selectAction === "function") shelf.selectAction(slot.index) }
                longPressAction: () => { if (typeof shelf.longPressAction === "function") shelf.longPressAction(slot.index) }

                Rectangle {
                    objectName: "bookFormatBadge"
                    visible: slot.d !== null && slot.d.badge.length > 0
                    x: 6
                    y: 6
                    width: 22
                    height: 18
                    radius: Theme.radius(4)
                    color: Theme.withOpacity(Theme.colors.scrim, 0.72)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: slot.d ? slot.d.badgeLabel : ""
                    SfSymbol {
                        anchors.centerIn: parent
                        icon: slot.d ? slot.d.badgeIcon : ""
                        size: 12
                        color: Theme.colors.onBadge
                    }
                }
                Rectangle {
                    objectName: "bookTimeChip"
                    visible: slot.d !== null && slot.d.chip.length > 0
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    y: shelf.cardWidth / (slot.d ? slot.d.aspect : 1) - height - 6
                    width: chipText.implicitWidth + 12
                    height: chipText.implicitHeight + 4
                    radius: Theme.radius(4)
                    color: Theme.withOpacity(Theme.colors.scrim, 0.78)
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: slot.d ? slot.d.chip : ""
                        color: Theme.colors.onBadge
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        font.letterSpacing: L10n.letterSpacingFor(text, 0.2)
                    }
                }
            }
        }
    }
}
