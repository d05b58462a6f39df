import QtQuick
import TarvoTV
import TarvoTV.Design

// A person's works on the nouveau page: a strip of tabs (films, series,
// guest appearances, music videos, the request service's crew credits and
// appearances, or everything) over one rail of posters, the new rail
// fading in as the focus moves along the strip. Select opens a work (a
// request-service credit its page at the service); Up from the rail goes
// to the strip, Up from the strip to the hero, Down from the strip into
// the rail.
FocusScope {
    id: root
    objectName: "nouveauPersonContent"
    property NouveauPersonPage person: null
    property NouveauPageModel page: null
    // () => bool: the hero's pills take the focus.
    property var focusHero: null
    readonly property bool shown: !!person && person.tabs.length > 0
    readonly property Item tabStrip: tabs
    readonly property Item rail: rail
    readonly property int shownTab: person ? person.selectedTab : -1
    onShownTabChanged: fadeIn.restart()
    // The strip (true) or the rail wants to be in view.
    signal revealWanted(Item part)

    implicitHeight: shown ? column.implicitHeight : 0
    visible: shown

    function canFocusTop() { return root.shown }
    function focusTop() {
        if (!root.shown || root.person.selectedTab < 0)
            return false
        tabs.requestFocusAt(root.person.selectedTab)
        root.revealWanted(tabs)
        return true
    }
    function focusBottom() {
        if (!root.shown || root.person.count === 0)
            return false
        rail.requestFocusFromMemory()
        root.revealWanted(railBox)
        return true
    }
    function open(card) {
        if (card && card.route && card.route.length > 0)
            AppRouter.push(card.route)
    }

    Binding {
        target: root.person
        property: "availableWidth"
        value: root.width
        when: !!root.person && root.width > 0
    }

    Column {
        id: column
        width: root.width
        NouveauSegmentedSelector {
            id: tabs
            objectName: "nouveauPersonTabs"
            // Wider than the page (a phone), the strip scrolls inside it.
            width: Math.min(implicitWidth, column.width)
            values: root.person ? root.person.tabs : []
            selected: root.person ? root.person.selectedTab : -1
            labelFor: (tab) => root.person ? root.person.tabLabel(tab) : ""
            navigateUp: () => typeof root.focusHero === "function" && root.focusHero() === true
            navigateDown: () => root.focusBottom()
            releaseLeftEdge: true
            barHeight: 44
            minSegmentWidth: 0
            Accessible.role: Accessible.PageTabList
            onValueSelected: (tab) => { if (root.person) root.person.selectTab(tab) }
        }
        Item { width: 1; height: root.person && root.person.compact ? 12 : 10 }
        Item {
            id: railBox
            width: parent.width
            height: root.person ? root.person.rowHeight : 0
            LockedFocusRow {
                id: rail
                objectName: "nouveauFilmographyRail"
                width: parent.width
                height: parent.height
                focus: true
                items: root.person ? root.person.cards : []
                keyRole: "itemId"
                hubKey: root.person ? root.person.memoryKey : ""
                itemExtent: root.person ? root.person.cardWidth : 200
                spacing: root.person ? root.person.gap : 40
                Accessible.role: Accessible.List
                Accessible.name: root.person ? root.person.tabLabel(root.person.selectedTab) : ""
                selectAction: (index, card) => root.open(card)
                focusedItemAction: (index) => { if (root.person) root.person.cardFocused(index) }
                verticalNavigation: (up) => up ? root.focusTop() : false
                leftEdgeAction: root.page && root.page.navbarLeft ? () => NavigationChrome.focusNavbar() : null
                // The row's slot is the row's height: the poster stands at
                // its top, a phone's title under it.
                itemDelegate: Item {
                    id: slot
                    property var modelData: null
                    property int index: -1
                    property bool focused: false
                    width: root.person ? root.person.cardWidth : 150
                    height: root.person ? root.person.rowHeight : 225
                    NouveauPosterCard {
                        id: card
                        objectName: "nouveauFilmographyCard_" + slot.index
                        width: parent.width
                        height: root.person ? root.person.posterHeight : 225
                        focused: slot.focused
                        compactMobile: root.person ? root.person.compact : false
                        imageUrl: slot.modelData ? slot.modelData.imageUrl : ""
                        title: slot.modelData ? slot.modelData.title : ""
                        subtitle: slot.modelData ? slot.modelData.subtitle : ""
                        favorite: slot.modelData ? slot.modelData.favorite : false
                        watched: slot.modelData ? slot.modelData.played : false
                        progress: slot.modelData ? slot.modelData.playedPercentage / 100 : 0
                        placeholderIcon: slot.modelData && slot.modelData.itemType === "Episode" ? "tv" : "movie"
                        onTapped: root.open(slot.modelData)
                    }
                    // A phone's title under the poster; none is made elsewhere.
                    Loader {
                        active: !!root.person && root.person.titleBelow
                        y: card.height + 9
                        sourceComponent: Text {
                            width: slot.width
                            height: 42
                            text: card.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            lineHeight: 1.22
                            font.pixelSize: Theme.text.bodyMedium.size || 14
                            font.weight: Font.DemiBold
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.94)
                        }
                    }
                }
            }
            // A new tab's rail fades in.
            NumberAnimation {
                id: fadeIn
                target: rail
                property: "opacity"
                from: 0
                to: 1
                duration: 220
                easing.type: Easing.OutCubic
            }
        }
        Item { width: 1; height: root.person && root.person.compact ? 24 : 32 }
    }
}
