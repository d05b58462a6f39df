import QtQuick
import TarvoTV
import TarvoTV.Design

// The request-service tab: the title's genres and tags chip, its facts
// card, its recommended and similar titles as headed rows and the banner of
// the film's collection, 16 px apart, each where it has something to show.
// Up and Down walk from piece to piece (the facts card takes no focus); Up
// from the first piece returns to the tab bar.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property bool compact: false
    property bool tv: false
    property var upAction: null
    property var focusedAction: null
    property var revealAction: null
    readonly property bool hasTags: !!page && page.seerrTags.length > 0
    readonly property bool hasBanner: !!page && page.seerrCollectionRoute.length > 0

    implicitHeight: column.height

    function toTabBar() { if (typeof root.upAction === "function") root.upAction() }
    function reveal(item, alignment) { if (typeof root.revealAction === "function") root.revealAction(item, alignment) }
    // The focusable pieces in order: the chip, each row, the banner.
    function chain() {
        const out = []
        if (root.hasTags)
            out.push(chips)
        for (let i = 0; i < rows.count; ++i)
            out.push(rows.itemAt(i))
        if (root.hasBanner)
            out.push(banner)
        return out.filter(piece => !!piece)
    }
    function focusPiece(k) {
        const pieces = root.chain()
        if (k < 0 || k >= pieces.length)
            return false
        const piece = pieces[k]
        if (piece === chips || piece === banner) {
            piece.enterFirst()
        } else {
            piece.row.reset()
            piece.row.forceActiveFocus()
        }
        return true
    }
    function up(piece) {
        const k = root.chain().indexOf(piece)
        if (k < 1)
            root.toTabBar()
        else
            root.focusPiece(k - 1)
    }
    function down(piece) { return root.focusPiece(root.chain().indexOf(piece) + 1) }
    function enter() {
        if (!root.focusPiece(0))
            root.forceActiveFocus()
    }

    Column {
        id: column
        objectName: "modernSeerrBody"
        width: root.width
        spacing: 16
        SeerrItemChips {
            id: chips
            visible: root.hasTags
            tags: root.page ? root.page.seerrTags : []
            focusUp: () => root.up(chips)
            focusDown: () => root.down(chips)
            onActiveFocusChanged: if (activeFocus) root.reveal(chips, 0.3)
        }
        SeerrStatsCard {
            visible: !!root.page && root.page.seerrStats
            width: Math.min(root.width, 640)
            compact: root.compact
            status: root.page ? root.page.seerrStatus : ""
            facts: root.page ? root.page.seerrFacts : null
        }
        Repeater {
            id: rows
            model: root.page ? root.page.sections.rows : null
            delegate: Column {
                id: section
                required property int index
                required property var model
                readonly property alias row: row
                width: column.width
                spacing: 8
                Text {
                    width: parent.width
                    text: section.model.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.text.titleMedium.size || 16
                    font.weight: Font.Bold
                    color: "white"
                }
                DetailCardRow {
                    id: row
                    objectName: section.model.sectionId === "seerrRecommendations" ? "seerrRecommendationsFirst" : "seerrSimilarFirst"
                    width: parent.width
                    kind: DetailCardKind.Similar
                    cards: root.page ? root.page.sections.cards(section.index) : null
                    compact: root.compact
                    uiScale: root.page ? root.page.desktopScale : 1
                    tv: root.tv
                    focusedAction: root.focusedAction
                    onActiveFocusChanged: if (activeFocus) root.reveal(row, 0.3)
                    keyHandler: (cardIndex, event) => {
                        if (DpadKeys.isUpKey(event.key)) {
                            root.up(section)
                            return true
                        }
                        if (DpadKeys.isDownKey(event.key))
                            return root.down(section)
                        if (DpadKeys.isRightKey(event.key) && cardIndex === row.count - 1)
                            return true
                        if (DpadKeys.isLeftKey(event.key) && cardIndex === 0 && root.page && root.page.navbarLeft) {
                            NavigationChrome.focusNavbar()
                            return true
                        }
                        return false
                    }
                }
            }
        }
        SeerrCollectionBanner {
            id: banner
            visible: root.hasBanner
            width: Math.min(root.width, 560)
            compact: root.compact
            name: root.page ? root.page.seerrCollectionName : ""
            imageUrl: root.page ? root.page.seerrCollectionImageUrl : ""
            route: root.page ? root.page.seerrCollectionRoute : ""
            focusUp: () => root.up(banner)
            onActiveFocusChanged: if (activeFocus) root.reveal(banner, 0.5)
        }
    }
    Keys.onPressed: (event) => {
        if (DpadKeys.isUpKey(event.key)) {
            root.toTabBar()
            event.accepted = true
        }
    }
}
