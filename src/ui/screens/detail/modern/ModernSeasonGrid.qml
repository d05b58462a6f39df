import QtQuick
import TarvoTV
import TarvoTV.Design

// The seasons tab: the series' seasons as 2:3 cards in rows (as many as the
// width holds), each under its name in capitals; the season the viewer is
// in has a faint accent border, and a card shows its episode count and the
// watched or unplayed badge, and the request service's status of the season
// as a dot. Select opens the season; Up on the top row
// goes back to the tab bar.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property var upAction: null
    property var focusedAction: null
    readonly property int columns: page ? page.grids.seasonColumns(width) : 3
    readonly property int cardWidth: page ? page.grids.seasonCardWidth(width) : 130
    readonly property real labelHeight: 14
    readonly property color cardColor: Theme.withOpacity(Theme.colors.surface, 0.35)

    implicitHeight: grid.height
    // What every card shares, read from the theme once.
    SeasonCardLook {
        id: cardLook
        labelColor: Theme.withOpacity("white", 0.7)
        focusColor: FocusTheme.focusBorderColor
        // The season the viewer is in is marked faintly: a border as strong
        // as the focus frame read as a second focus wherever the keys were.
        currentColor: Theme.withOpacity(Theme.isNeonPulse ? "#FF00FFFF" : Theme.colors.accent, 0.3)
        borderColor: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        badgeWatched: Theme.colors.badgeWatched
        badgeUnplayed: Theme.colors.badgeUnplayed
        onBadge: Theme.colors.onBadge
        pillRadius: Theme.radius(11)
        checkGlyph: Theme.iconText("check")
        iconFamily: Theme.iconFontFamily
        // A focused card grows slightly (2 %) about its centre: it keeps
        // clear of its name above and of the next row's name below.
        focusScale: 1.02
    }
    function enter() {
        grid.currentIndex = 0
        grid.forceActiveFocus()
    }

    GridView {
        id: grid
        objectName: "modernSeasonGrid"
        // At the reading start (mirrored, at the right).
        anchors.left: parent.left
        width: root.columns * cellWidth
        height: Math.ceil(count / Math.max(1, root.columns)) * cellHeight
        cellWidth: root.cardWidth + 12
        cellHeight: root.labelHeight + 6 + root.cardWidth * 1.5 + 16
        interactive: false
        focus: true
        keyNavigationEnabled: true
        model: root.page ? root.page.seasonCards : null
        Keys.onPressed: (event) => {
            if (DpadKeys.isUpKey(event.key) && currentIndex < root.columns && typeof root.upAction === "function") {
                root.upAction()
                event.accepted = true
            } else if (DpadKeys.isSelectKey(event.key) && !event.isAutoRepeat && currentItem) {
                currentItem.open()
                event.accepted = true
            }
        }
        // A card is one drawn item (its name, shade, badge, texts and
        // border) over its ground and artwork.
        delegate: SeasonCardItem {
            id: season
            required property int index
            required property var model
            objectName: index === 0 ? "seasonsFirst" : "modernSeason_" + index
            width: root.cardWidth
            height: grid.cellHeight - 16
            // Right to left a cell's card stands at its right, the gap after it at its left.
            transform: Translate { x: season.LayoutMirroring.enabled ? grid.cellWidth - root.cardWidth : 0 }
            look: cardLook
            labelHeight: root.labelHeight
            title: model.title
            subtitle: model.subtitle
            showTitle: model.showTitle
            current: model.current
            watched: model.watched
            unwatchedCount: model.unwatchedCount
            focused: GridView.isCurrentItem && grid.activeFocus
            function open() { if (model.route.length > 0) AppRouter.push(model.route) }
            onFocusedChanged: if (focused && typeof root.focusedAction === "function") root.focusedAction(model.itemId)
            onTapped: { grid.currentIndex = season.index; season.open() }
            onAccessiblePressed: season.open()

            Rectangle {
                z: -1
                y: season.cardTop
                width: season.width
                height: season.cardHeight
                radius: 12
                clip: true
                color: root.cardColor
                scale: season.cardScale
                // Rounded as the card's border: a clip cuts square corners,
                // which stood out past the current season's outline.
                ArtworkImage {
                    anchors.fill: parent
                    source: season.model.imageUrl
                    authorization: true
                    cornerRadius: parent.radius
                }
            }
            // The request service's status of the season, in the card's
            // top corner at the reading start, over the shade.
            Item {
                y: season.cardTop
                width: season.width
                height: season.cardHeight
                scale: season.cardScale
                SeerrStatusDot {
                    objectName: "modernSeasonStatus"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.margins: 6
                    size: 18
                    status: season.model.requestStatus
                }
            }
        }
    }
}
