import QtQuick
import TarvoTV
import TarvoTV.Design

// The card grids of a tab body, as many cards to a line as the width holds
// (the page's `grids` say how many and how wide). The media grid (similar
// titles, a collection's titles) has 2:3 cards; Up on its first line goes
// back to the tab bar, on another line to the card above; a box set's child
// has a context menu (a long press, the menu key) that can remove it from
// the collection, and the next page of children is asked as the focus nears
// the end. The item grid (an artist's albums, square; a person's
// appearances, 2:3) goes back to the tab bar on Up from any line. Select
// opens a card's page.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property bool tv: false
    property bool itemGrid: false
    property var upAction: null
    property var focusedAction: null
    // (index): opens grid card `index`'s context menu.
    property var menuAction: null
    readonly property bool menus: !itemGrid && !!page && page.collectionRemoval && typeof menuAction === "function"
    readonly property real aspect: itemGrid && page ? page.grids.itemGridAspect : 2 / 3
    readonly property int columns: !page ? 3 : itemGrid ? page.grids.itemGridColumns(width) : page.grids.mediaGridColumns(width)
    readonly property real cardWidth: !page ? 150 : itemGrid ? page.grids.itemGridCardWidth(width) : page.grids.mediaGridCardWidth(width)
    readonly property real hGap: !page ? 12 : itemGrid ? page.grids.itemGridHorizontalGap(width) : page.grids.mediaGridHorizontalGap(width)
    readonly property real vGap: !page ? 16 : itemGrid ? page.grids.itemGridVerticalGap(width) : page.grids.mediaGridVerticalGap(width)
    readonly property int count: grid.count

    implicitHeight: grid.height + 32

    // The page's named focus handles, and the first card's name there.
    property GridFocusNodes handles: null
    onHandlesChanged: if (grid.itemAtIndex(0)) root.attachCard(grid.itemAtIndex(0).mediaCard)
    readonly property string firstName: itemGrid ? "gridFirst" : "similarFirst"
    function attachCard(card) {
        if (!root.handles)
            return
        if (card.attachedAs.length > 0)
            root.handles.detach(card.attachedAs, card)
        card.attachedAs = card.handle
        if (card.handle.length > 0)
            root.handles.attach(card.handle, card)
    }

    GridView {
        id: grid
        objectName: "modernMediaGrid"
        width: root.columns * cellWidth
        height: Math.ceil(count / Math.max(1, root.columns)) * cellHeight
        cellWidth: root.cardWidth + root.hGap
        cellHeight: root.cardWidth / root.aspect + 44 + root.vGap
        interactive: false
        focus: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        model: root.page ? root.page.bodyCards : null
        Keys.onPressed: event => {
            if (DpadKeys.isUpKey(event.key) && (root.itemGrid || currentIndex < root.columns)
                    && typeof root.upAction === "function") {
                root.upAction()
                event.accepted = true
            } else if (DpadKeys.isLeftKey(event.key) && currentIndex % root.columns === 0 && root.page && root.page.navbarLeft) {
                NavigationChrome.focusNavbar()
                event.accepted = true
            }
        }
        delegate: Item {
            id: cell
            readonly property Item mediaCard: card
            required property int index
            required property var model
            width: grid.cellWidth
            height: grid.cellHeight
            MediaCard {
                id: card
                objectName: cell.index === 0 ? root.firstName : "modernGridCard_" + cell.index
                // The first card attaches under its name; a card that moved away detaches.
                readonly property string handle: cell.index === 0 ? root.firstName : ""
                property string attachedAs: ""
                onHandleChanged: root.attachCard(card)
                Component.onCompleted: root.attachCard(card)
                Component.onDestruction: if (root.handles && attachedAs) root.handles.detach(attachedAs, card)
                focus: cell.GridView.isCurrentItem
                cardWidth: root.cardWidth
                aspectRatio: root.aspect
                title: cell.model.title
                imageUrl: cell.model.imageUrl
                itemType: cell.model.itemType
                isFavorite: cell.model.favorite
                isPlayed: cell.model.played
                playedPercentage: cell.model.playedPercentage > 0 ? cell.model.playedPercentage : undefined
                unplayedCount: cell.model.unplayedCount >= 0 ? cell.model.unplayedCount : undefined
                titleColor: Theme.isNeonPulse ? Theme.colors.accent : undefined
                hideFocusGlow: Theme.isNeonPulse
                tapAction: cell.model.route.length > 0 ? () => AppRouter.push(cell.model.route) : null
                longPressAction: root.menus ? () => root.menuAction(cell.index) : null
                onActiveFocusChanged: if (activeFocus) {
                    grid.currentIndex = cell.index
                    if (!root.itemGrid && root.page && root.page.collectionRemoval && cell.index >= grid.count - 2 * root.columns)
                        root.page.collection.loadMoreChildren()
                    if (typeof root.focusedAction === "function" && cell.model.itemId)
                        root.focusedAction(cell.model.itemId)
                }
            }
        }
    }
}
