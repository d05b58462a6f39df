import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A box set's section on the nouveau page: its titles as posters (select
// opens one; placeholders while they load), then its play list under a
// header with the sort button, as wide cards whose artwork plays the list
// from that entry and whose details part opens the entry's page. Up and
// Down walk titles, sort button, artwork, details; past them the page's hops.
FocusScope {
    id: root
    property NouveauPageModel page: null
    property real inset: 0
    // (down) => bool: the page's hop out of the section.
    property var navigate: null
    // (item) => the page scrolls the item into view.
    property var revealAction: null
    // (record) => the page opens the item context menu for it.
    property var menuAction: null
    readonly property NouveauCollectionRail rail: page ? page.collection : null
    readonly property bool shown: !!rail && rail.shown
    readonly property bool hasTitles: !!rail && rail.titleCount > 0
    readonly property bool hasEntries: !!rail && rail.entryCount > 0

    width: parent ? parent.width : 0
    implicitHeight: shown ? column.implicitHeight : 0
    visible: shown

    function canFocusTop() { return root.hasTitles || root.hasEntries }
    function leave(down) { return typeof root.navigate === "function" && root.navigate(down) === true }
    function focusTitles() {
        if (!root.hasTitles)
            return false
        titlesRow.requestFocusFromMemory()
        return true
    }
    function focusSort() {
        if (!root.hasEntries)
            return false
        sortButton.forceActiveFocus()
        return sortButton.activeFocus
    }
    function focusEntries(index) {
        if (!root.hasEntries)
            return false
        entriesRow.listView.focus = false
        if (index === undefined)
            entriesRow.requestFocusFromMemory()
        else
            entriesRow.requestFocusAt(index)
        return true
    }
    function cardAt(index) {
        const slot = entriesRow.listView.itemAtIndex(index)
        return slot ? slot.item : null
    }
    function focusDetails() {
        if (!root.hasEntries)
            return false
        const index = Math.max(0, Math.min(entriesRow.count - 1, entriesRow.focusedIndex))
        const card = root.cardAt(index)
        return !!card && card.requestDetailsFocus()
    }
    function focusTop() { return root.focusTitles() || root.focusSort() || root.focusEntries() }
    function focusBottom() {
        if (root.hasEntries) {
            root.focusEntries()
            if (!root.focusDetails())
                root.focusEntries()
            return true
        }
        return root.focusTitles()
    }
    function openMenu(playlist, index) {
        const item = root.rail ? root.rail.contextItem(playlist, index) : null
        if (item && item.id && typeof root.menuAction === "function")
            root.menuAction(item)
    }
    function reveal(block) {
        if (typeof root.revealAction === "function")
            root.revealAction(block)
    }
    function open(card) {
        if (card && card.route && card.route.length > 0)
            AppRouter.push(card.route)
    }
    function openSort() {
        if (!root.rail || root.rail.sortLoading)
            return
        sortDialog.currentOption = root.rail.sort
        sortDialog.labels = root.rail.sortLabels
        sortDialog.open()
    }

    Binding {
        target: root.rail
        property: "availableWidth"
        value: root.width - 2 * root.inset
        when: !!root.rail && root.width > 0
    }
    Connections {
        target: root.rail
        // The new order's first page: the rail from its start, the sort button focused.
        function onSortApplied() {
            HubFocusMemory.set(root.rail.entriesKey, 0)
            entriesRow.listView.positionViewAtBeginning()
            sortButton.forceActiveFocus()
        }
    }

    Column {
        id: column
        x: root.inset
        width: root.width - 2 * root.inset
        spacing: root.rail && root.rail.compact ? 16 : 20
        Text {
            objectName: "nouveauCollectionTitle"
            // At the reading side: right to left at the right.
            x: LayoutMirroring.enabled ? parent.width - width : 0
            text: L10n.tr.collection
            textFormat: Text.PlainText
            font.pixelSize: root.rail && root.rail.compact ? 22 : (Theme.text.titleLarge.size || 22)
            font.weight: Font.Bold
            color: Theme.colors.onSurface
        }
        Item {
            id: titlesBlock
            width: parent.width
            height: root.rail ? root.rail.posterHeight : 0
            // The titles still loading: unfocusable placeholders.
            Row {
                visible: !root.hasTitles
                spacing: root.rail ? root.rail.posterGap : 40
                Repeater {
                    model: root.hasTitles || !root.rail ? 0 : root.rail.placeholders
                    delegate: Rectangle {
                        width: root.rail.posterWidth
                        height: root.rail.posterHeight
                        radius: 16
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.035)
                        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.07)
                    }
                }
            }
            LockedFocusRow {
                id: titlesRow
                objectName: "nouveauCollectionRail"
                visible: root.hasTitles
                width: parent.width
                height: parent.height
                focus: true
                items: root.rail ? root.rail.titles : []
                keyRole: "itemId"
                hubKey: root.rail ? root.rail.titlesKey : ""
                itemExtent: root.rail ? root.rail.posterWidth : 200
                spacing: root.rail ? root.rail.posterGap : 40
                Accessible.role: Accessible.List
                Accessible.name: L10n.tr.collection
                onActiveFocusChanged: if (activeFocus) root.reveal(titlesBlock)
                selectAction: (index, card) => root.open(card)
                longPressAction: (index) => root.openMenu(false, index)
                focusedItemAction: (index) => { if (root.rail) root.rail.focusedAt(false, index) }
                verticalNavigation: (up) => up ? root.leave(false)
                                               : (root.focusSort() || root.focusEntries() || root.leave(true))
                leftEdgeAction: root.page && root.page.navbarLeft ? () => NavigationChrome.focusNavbar() : null
                itemDelegate: NouveauPosterCard {
                    property var modelData: null
                    property int index: -1
                    objectName: "nouveauCollectionCard_" + index
                    width: root.rail ? root.rail.posterWidth : 150
                    height: root.rail ? root.rail.posterHeight : 225
                    compactMobile: root.rail ? root.rail.compact : false
                    imageUrl: modelData ? modelData.imageUrl : ""
                    title: modelData ? modelData.title : ""
                    subtitle: modelData ? modelData.subtitle : ""
                    watched: modelData ? modelData.played : false
                    progress: modelData ? modelData.playedPercentage / 100 : 0
                    placeholderIcon: !modelData ? "movie" : modelData.itemType === "Series" ? "tv"
                                   : modelData.itemType === "Season" ? "video_library"
                                   : modelData.itemType === "BoxSet" ? "collections_bookmark" : "movie"
                    onTapped: root.open(modelData)
                }
            }
        }
        Item {
            visible: root.hasEntries
            width: 1
            height: root.rail && root.rail.compact ? 0 : 24
        }
        Column {
        id: playlistBlock
        visible: root.hasEntries
        width: parent.width
        spacing: root.rail && root.rail.compact ? 16 : 20
        Row {
            id: header
            visible: root.hasEntries
            width: parent.width
            spacing: 12
            Text {
                objectName: "nouveauPlaylistTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, header.width - sortButton.width - 12)
                text: L10n.tr.playlist
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: root.rail && root.rail.compact ? 22 : (Theme.text.titleLarge.size || 22)
                font.weight: Font.Bold
                color: Theme.colors.onSurface
            }
            FocusableButton {
                id: sortButton
                objectName: "nouveauCollectionSort"
                height: 42
                width: root.rail && root.rail.compact ? 42 : sortRow.implicitWidth + 26
                cornerRadius: 21
                semanticLabel: L10n.tr.playlistSortOptions + ": " + (root.rail ? root.rail.sortLabel : "")
                pressAction: () => root.openSort()
                onActiveFocusChanged: if (activeFocus) root.reveal(playlistBlock)
                Keys.onUpPressed: (event) => {
                    event.accepted = true
                    root.focusTitles() || root.leave(false)
                }
                Keys.onDownPressed: (event) => {
                    event.accepted = true
                    root.focusEntries() || root.leave(true)
                }
                Keys.onRightPressed: (event) => event.accepted = true
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.withOpacity(Theme.colors.onSurface, sortButton.activeFocus ? 0.12 : 0.045)
                    border.width: sortButton.activeFocus ? 1.5 : 1
                    border.color: Theme.withOpacity(Theme.colors.onSurface, sortButton.activeFocus ? 0.72 : 0.1)
                }
                Row {
                    id: sortRow
                    anchors.centerIn: parent
                    spacing: 9
                    BusyIndicatorRing {
                        objectName: "nouveauSortLoading"
                        visible: !!root.rail && root.rail.sortLoading
                        anchors.verticalCenter: parent.verticalCenter
                        size: 17
                    }
                    SfSymbol {
                        visible: !root.rail || !root.rail.sortLoading
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "sort"
                        size: 18
                        color: Theme.withOpacity(Theme.colors.onSurface, sortButton.activeFocus ? 1 : 0.68)
                    }
                    Text {
                        objectName: "nouveauCollectionSortLabel"
                        visible: !root.rail || !root.rail.compact
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.rail ? root.rail.sortLabel : ""
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.text.labelLarge.size || 14
                        font.weight: Font.DemiBold
                        color: Theme.withOpacity(Theme.colors.onSurface, sortButton.activeFocus ? 1 : 0.78)
                    }
                    SfSymbol {
                        visible: !root.rail || !root.rail.compact
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "keyboard_arrow_down"
                        size: 18
                        color: Theme.withOpacity(Theme.colors.onSurface, sortButton.activeFocus ? 0.9 : 0.52)
                    }
                }
            }
        }
        LockedFocusRow {
            id: entriesRow
            objectName: "nouveauPlaylistRail"
            visible: root.hasEntries
            width: parent.width
            height: root.hasEntries && root.rail ? root.rail.playlistHeight : 0
            items: root.rail ? root.rail.entries : []
            keyRole: "itemId"
            hubKey: root.rail ? root.rail.entriesKey : ""
            itemExtent: root.rail ? root.rail.cardWidth : 300
            spacing: root.rail ? root.rail.cardGap : 40
            Accessible.role: Accessible.List
            Accessible.name: L10n.tr.playlist
            onActiveFocusChanged: if (activeFocus) root.reveal(playlistBlock)
            selectAction: (index, card) => { if (root.rail) root.rail.play(index) }
            longPressAction: (index) => root.openMenu(true, index)
            focusedItemAction: (index) => { if (root.rail) root.rail.focusedAt(true, index) }
            verticalNavigation: (up) => up ? (root.focusSort() || root.focusTitles() || root.leave(false))
                                           : (root.focusDetails() || root.leave(true))
            leftEdgeAction: root.page && root.page.navbarLeft ? () => NavigationChrome.focusNavbar() : null
            itemDelegate: NouveauLandscapeMediaCard {
                id: card
                property var modelData: null
                property int index: -1
                objectName: "nouveauPlaylistCard_" + index
                width: root.rail ? root.rail.cardWidth : 300
                artworkHeight: root.rail ? root.rail.artworkHeight : 168
                compact: root.rail ? root.rail.compact : false
                imageUrl: modelData ? modelData.imageUrl : ""
                title: modelData ? modelData.title : ""
                overview: modelData ? modelData.overview : ""
                itemType: modelData ? modelData.itemType : ""
                played: modelData ? modelData.played : false
                favorite: modelData ? modelData.favorite : false
                nextUp: modelData ? modelData.current : false
                playedPercentage: modelData ? modelData.playedPercentage : 0
                upAction: () => root.focusEntries(card.index)
                downAction: () => root.leave(true)
                previousAction: card.index > 0 ? () => { root.focusEntries(card.index - 1); return true } : null
                nextAction: card.index + 1 < entriesRow.count ? () => { root.focusEntries(card.index + 1); return true } : null
                onArtworkTapped: { if (root.rail) root.rail.play(card.index) }
                onDetailsActivated: root.open(modelData)
                onDetailsFocusChange: (hasFocus) => {
                    card.detailsFocused = hasFocus
                    if (hasFocus)
                        root.reveal(playlistBlock)
                }
            }
        }
        }
    }

    CollectionSortDialog {
        id: sortDialog
        onChosen: (option) => { if (root.rail) root.rail.chooseSort(option) }
    }
}
