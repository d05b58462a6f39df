import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The nouveau page's episodes: the season selector (two seasons or more
// of a series) over one rail of landscape media cards. Moving along the
// selector brings the rail to that season's first episode, the focus
// staying on the selector; Down enters the rail there. On a card Down goes
// to its details part, Up back to the card or the selector; Left and
// Right from a details part reach the neighbours' details. The cards' row
// keeps the focus (remembered per page); Up and Down leave by the page's hops.
FocusScope {
    id: root
    property NouveauPageModel page: null
    property real inset: 0
    // (down) => bool: the page's hop out of the section.
    property var navigate: null
    readonly property NouveauEpisodesRail rail: page ? page.episodes : null
    // While a series' episodes load, the place they will take (not focusable).
    readonly property bool reserving: !!rail && rail.reserving
    readonly property bool shown: !!rail && (rail.count > 0 || reserving)
    readonly property alias row: row
    readonly property alias selector: selector
    readonly property alias phoneSelector: phoneSelector
    readonly property bool phoneForm: !!rail && rail.compact
    // The card the selector's choice brought the rail to, for Down.
    property int pendingIndex: -1

    width: parent ? parent.width : 0
    implicitHeight: !shown ? 0 : reserving ? rail.reservationHeight : column.implicitHeight
    visible: shown

    function canFocusTop() { return root.shown && row.count > 0 }
    // The selected season's segment, or the phone form's trigger.
    function focusSelector() {
        if (!root.rail || !root.rail.selectorFocusable)
            return false
        if (root.phoneForm) {
            phoneSelector.forceActiveFocus()
            return phoneSelector.activeFocus
        }
        return selector.requestFocusAt(root.rail.selectedSeason)
    }
    // Down from the selector: the card its choice brought the rail to, else
    // the first one in view.
    function enterRowFromSelector() {
        let index = root.pendingIndex
        root.pendingIndex = -1
        if (index < 0)
            index = Math.min(row.count - 1, FocusScroll.indexAtStart(row.listView, root.rail.cardWidth + root.rail.gap))
        root.focusRow(index)
        return true
    }
    function chooseSeason(v) {
        const index = root.rail.selectSeason(v)
        if (index < 0)
            return
        root.moved = true
        root.pendingIndex = index
        HubFocusMemory.set(root.rail.memoryKey, index)
        FocusScroll.scrollListToIndex(row.listView, index, root.rail.cardWidth + root.rail.gap, 0)
        // Already there: the jump ends at once.
        if (root.phoneForm)
            root.followRail()
    }
    // The rail's scroll counted from its start, the right end of a rail
    // laid out right to left, for the season it shows.
    function followRail() {
        const list = row.listView
        const range = Math.max(0, list.contentWidth - list.width)
        const scrolled = list.contentX - list.originX
        root.rail.followScroll(row.LayoutMirroring.enabled ? range - scrolled : scrolled, range)
    }
    function focusTop() {
        if (!root.canFocusTop())
            return false
        if (root.focusSelector())
            return true
        root.focusRow()
        return true
    }
    function focusBottom() {
        if (!root.canFocusTop())
            return false
        root.focusRow()
        return true
    }
    // The row itself takes the focus, not a details part inside it that
    // had it last (the list's scope would hand it back there).
    function focusRow(index) {
        row.listView.focus = false
        if (index === undefined)
            row.requestFocusFromMemory()
        else
            row.requestFocusAt(index)
    }
    function leave(down) { return typeof root.navigate === "function" && root.navigate(down) === true }
    function cardAt(index) {
        const slot = row.listView.itemAtIndex(index)
        return slot ? slot.item : null
    }
    function focusDetailsAt(index) {
        root.focusRow(index)
        const card = root.cardAt(index)
        return !!card && card.requestDetailsFocus()
    }
    function play(index) {
        if (root.page)
            root.page.playEpisode(index)
    }
    function open(card) {
        if (card && card.route && card.route.length > 0)
            AppRouter.push(card.route)
    }

    Keys.onPressed: (event) => {
        // Left released by the first segment reaches a navigation bar on the left.
        if (DpadKeys.isLeftKey(event.key) && root.page && root.page.navbarLeft)
            event.accepted = NavigationChrome.focusNavbar()
    }

    // A freshly opened page's rail starts at its next episode, as far as
    // it scrolls: once it has its cards and its width, also when both were
    // there before the section was built.
    // The cards' measures settle after the first placing, and right to left
    // the list moves its origin as it makes its cards: until the focus or a
    // season choice moves the rail, the start is placed again each time.
    property string startedFor: ""
    property bool moved: false
    function placeStart() {
        if (!root.rail || row.count === 0 || row.listView.width <= 0
                || (root.startedFor === root.rail.memoryKey && root.moved))
            return
        if (root.startedFor !== root.rail.memoryKey)
            root.moved = false
        root.startedFor = root.rail.memoryKey
        row.listView.positionViewAtIndex(root.rail.startIndex, ListView.Beginning)
    }
    Component.onCompleted: Qt.callLater(root.placeStart)
    Connections {
        target: row
        function onCountChanged() { Qt.callLater(root.placeStart) }
        function onWidthChanged() { Qt.callLater(root.placeStart) }
        function onActiveFocusChanged() { if (row.activeFocus) root.moved = true }
    }

    Connections {
        target: row.listView
        function onOriginXChanged() { Qt.callLater(root.placeStart) }
    }
    Connections {
        target: root.rail
        function onChanged() { Qt.callLater(root.placeStart) }
    }

    // On a phone the season follows the rail's scroll.
    Connections {
        target: row.listView
        enabled: root.phoneForm
        function onContentXChanged() { root.followRail() }
    }

    // The rail's measures follow the width it has.
    Binding {
        target: root.rail
        property: "availableWidth"
        value: root.width - 2 * root.inset
        when: !!root.rail && root.width > 0
    }

    Item {
        objectName: "nouveauEpisodesReservation"
        visible: root.reserving
        width: root.width
        height: root.reserving ? root.rail.reservationHeight : 0
    }

    Column {
        id: column
        opacity: root.reserving ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        x: root.inset
        width: root.width - 2 * root.inset
        spacing: root.rail && root.rail.compact ? 18 : 24
        NouveauSegmentedSelector {
            id: selector
            objectName: "nouveauSeasonSelector"
            // At the reading side: right to left at the right.
            x: LayoutMirroring.enabled ? parent.width - width : 0
            visible: root.rail && root.rail.selectorFocusable && !root.phoneForm
            values: root.rail ? root.rail.seasons : []
            selected: root.rail ? root.rail.selectedSeason : -1
            // Read from the labels' list, so a change of language shows at once.
            labelFor: (v) => {
                const at = root.rail ? root.rail.seasons.indexOf(v) : -1
                return at >= 0 && at < root.rail.seasonLabels.length ? root.rail.seasonLabels[at] : String(v)
            }
            statusFor: (v) => phoneSelector.dotOf(v)
            releaseLeftEdge: root.page ? root.page.navbarLeft : false
            barHeight: 40
            minSegmentWidth: 88
            navigateUp: () => root.leave(false)
            navigateDown: () => root.enterRowFromSelector()
            onValueSelected: (v) => root.chooseSeason(v)
        }
        NouveauPhoneSeasonSelector {
            id: phoneSelector
            objectName: "nouveauPhoneSeasonSelector"
            visible: root.rail && root.rail.selectorFocusable && root.phoneForm
            rail: root.rail
            navigateUp: () => root.leave(false)
            navigateDown: () => root.enterRowFromSelector()
            onSeasonPicked: (v) => root.chooseSeason(v)
        }
        // One season: its label alone, never focused.
        Text {
            x: LayoutMirroring.enabled ? parent.width - width : 0
            visible: root.rail && root.rail.selectorShown && !root.rail.selectorFocusable
            text: root.rail && root.rail.seasonLabels.length > 0 ? root.rail.seasonLabels[0] : ""
            textFormat: Text.PlainText
            font.pixelSize: Theme.text.titleSmall.size || 16
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
        LockedFocusRow {
            id: row
            objectName: "nouveauEpisodesRail"
            width: parent.width
            height: root.rail ? root.rail.rowHeight : 0
            focus: true
            items: root.rail ? root.rail.cards : []
            keyRole: "key"
            hubKey: root.rail ? root.rail.memoryKey : ""
            reuseItems: true
            itemExtent: root.rail ? root.rail.cardWidth : 300
            spacing: root.rail ? root.rail.gap : 40
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.episodesLabel
            // Select on the artwork plays the episode; its details part opens its page.
            selectAction: (index, card) => root.play(index)
            // The rail's own focus moving selects the season it reaches.
            focusedItemAction: (index) => { if (root.rail && row.rowHasFocus) root.rail.followCard(index) }
            verticalNavigation: (up) => {
                if (up) {
                    if (root.focusSelector())
                        return true
                    return root.leave(false)
                }
                const card = root.cardAt(row.focusedIndex)
                return (!!card && card.requestDetailsFocus()) || root.leave(true)
            }
            leftEdgeAction: root.page && root.page.navbarLeft ? () => NavigationChrome.focusNavbar() : null
            itemDelegate: NouveauLandscapeMediaCard {
                id: card
                property var modelData: null
                property int index: -1
                objectName: "nouveauEpisodeCard_" + index
                width: root.rail ? root.rail.cardWidth : 300
                artworkHeight: root.rail ? root.rail.imageHeight : 168
                compact: root.rail ? root.rail.compact : false
                imageUrl: modelData ? modelData.imageUrl : ""
                title: modelData ? modelData.title : ""
                overview: modelData ? modelData.overview : ""
                itemType: modelData ? modelData.itemType : ""
                episodeNumber: modelData ? modelData.number : -1
                played: modelData ? modelData.played : false
                favorite: modelData ? modelData.favorite : false
                nextUp: modelData ? modelData.nextUp : false
                playedPercentage: modelData ? modelData.playedPercentage : 0
                upAction: () => {
                    root.focusRow(card.index)
                    return true
                }
                downAction: () => root.leave(true)
                previousAction: card.index > 0 ? () => root.focusDetailsAt(card.index - 1) : null
                nextAction: card.index + 1 < row.count ? () => root.focusDetailsAt(card.index + 1) : null
                onArtworkTapped: root.play(card.index)
                onDetailsActivated: root.open(modelData)
                onDetailsFocusChange: (hasFocus) => card.detailsFocused = hasFocus
            }
        }
    }
}
