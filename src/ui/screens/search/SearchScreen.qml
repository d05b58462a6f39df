import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/search": the search field with its voice button, the source selector,
// the progress line and the partial-failure row over the results: a tab
// strip ("All" and one tab per source or group) over the rows of "All" or
// the grid of one tab. Everything it shows and decides comes from its
// screen model.
FocusScope {
    id: page
    objectName: "searchScreen"
    property RoutePage route
    readonly property bool isTV: FocusEnvironment.isTV
    readonly property bool phone: !isTV && FocusEnvironment.isPhone
    readonly property bool compact: !isTV && (FocusEnvironment.isPhone || width < 600)
    readonly property real side: phone ? 20 : 48
    readonly property int bodyState: screen.body

    focus: true
    // The field takes the first focus.
    Component.onCompleted: Qt.callLater(() => field.forceActiveFocus())

    SearchScreenModel {
        id: screen
        route: page.route
        onFieldTextSet: text => {
            if (field.text !== text)
                field.text = text
        }
        onVoiceMessage: message => SnackBarQueue.show(message, 5000)
    }

    // Another page on top ends remote typing.
    Connections {
        target: page.route
        function onActiveChanged() {
            if (page.route && !page.route.active)
                screen.coveredByPage()
        }
    }

    PageBackground {
        anchors.fill: parent
    }
    BrowsingBackdropLayer {
        anchors.fill: parent
        backdrop: screen.backdrop
        compact: page.compact
        veilAlpha: 115
        plainAlpha: 0
    }

    // The TV keyboard's names while text is typed: a promise per request,
    // settled when the screen model answers its ticket.
    property var pendingSuggestions: ({})
    function fetchKeyboardSuggestions(query) {
        return new Promise((resolve, reject) => {
            const ticket = screen.fetchSuggestions(query)
            if (ticket < 0)
                resolve([])
            else
                page.pendingSuggestions[ticket] = { resolve: resolve, reject: reject }
        })
    }
    Connections {
        target: screen
        function onSuggestionsFetched(ticket, names, ok) {
            const pending = page.pendingSuggestions[ticket]
            if (!pending)
                return
            delete page.pendingSuggestions[ticket]
            if (ok)
                pending.resolve(names)
            else
                pending.reject()
        }
    }

    function focusTabs() {
        if (tabStrip.visible)
            tabStrip.forceActiveFocus()
    }
    function focusFirstResult() {
        if (screen.allTabSelected) {
            if (allRows.count > 0) {
                allRows.currentIndex = 0
                allRows.forceActiveFocus()
            }
        } else if (grid.count > 0) {
            grid.currentIndex = 0
            grid.forceActiveFocus()
        }
    }
    function open(location) {
        if (location.length > 0)
            AppRouter.push(location)
    }
    // The play keys open the item's page with playback starting.
    function cardKey(event, released, playLocation) {
        const play = event.key === Qt.Key_MediaPlay || event.key === Qt.Key_MediaTogglePlayPause || event.key === Qt.Key_Play
        if (!play)
            return false
        if (!released && !event.isAutoRepeat && playLocation.length > 0)
            AppRouter.push(playLocation)
        return true
    }

    Column {
        id: top
        width: parent.width
        spacing: 0

        Item { width: 1; height: page.isTV ? 30 : 80 }

        Row {
            id: searchRow
            x: 48
            width: parent.width - 96
            height: 54
            spacing: 14

            FocusableToolbarButton {
                id: voiceButton
                objectName: "searchVoiceButton"
                anchors.verticalCenter: parent.verticalCenter
                icon: "mic"
                tooltip: L10n.tr.search
                size: 54
                iconSize: 24
                pressAction: function() { screen.voicePressed() }
                KeyNavigation.right: field
            }

            LocalSearchField {
                id: field
                objectName: "searchField"
                width: parent.width - voiceButton.width - parent.spacing
                height: 54
                focus: true
                hintText: screen.hintText
                onChanged: text => screen.textEdited(text)
                onSubmitted: text => {
                    screen.submit(text)
                    if (page.isTV)
                        page.pendingTabsFocus = true
                }
                Component.onCompleted: {
                    field.tvField.recentSuggestions = Qt.binding(() => screen.recentSearches)
                    field.tvField.suggestionFetcher = page.fetchKeyboardSuggestions
                }
                // Down walks the page from the top: the sources, then the tabs.
                Keys.onDownPressed: event => {
                    if (sources.visible) {
                        sources.forceActiveFocus()
                        event.accepted = true
                    } else if (tabStrip.visible) {
                        page.focusTabs()
                        event.accepted = true
                    }
                }
                Keys.onLeftPressed: event => {
                    if (page.isTV) {
                        voiceButton.forceActiveFocus()
                        event.accepted = true
                    } else {
                        event.accepted = false
                    }
                }
            }
        }

        // The source selector: All, Local, VOD, Live TV, clear of the voice
        // button's focus halo above its first chip.
        Item { visible: sources.visible; width: 1; height: page.isTV ? 24 : 12 }
        ListView {
            id: sources
            objectName: "searchSources"
            visible: screen.showsSourceSelector
            x: page.side
            width: parent.width - 2 * page.side
            height: visible ? 60 : 0
            topMargin: 12
            bottomMargin: 12
            orientation: ListView.Horizontal
            spacing: 8
            keyNavigationEnabled: true
            model: [
                { label: L10n.tr.all, value: SearchScreenModel.All },
                { label: L10n.tr.localAccount, value: SearchScreenModel.Local },
                { label: "VOD", value: SearchScreenModel.Vod },
                { label: L10n.tr.adminDrawerLiveTv, value: SearchScreenModel.Live }
            ]
            Keys.onUpPressed: field.forceActiveFocus()
            Keys.onDownPressed: event => {
                if (tabStrip.visible)
                    page.focusTabs()
                else
                    event.accepted = false
            }
            delegate: FocusableButton {
                id: chip
                required property var modelData
                required property int index
                readonly property bool selected: screen.source === modelData.value
                objectName: "searchSource_" + index
                focus: ListView.isCurrentItem
                height: 36
                width: chipText.implicitWidth + 32
                cornerRadius: 18
                Accessible.name: modelData.label
                pressAction: function() { screen.chooseSource(chip.modelData.value) }
                Rectangle {
                    anchors.fill: parent
                    radius: 18
                    color: chip.selected ? Theme.colors.accent : Theme.withOpacity(Theme.colors.surfaceVariant, 0.9)
                    border.width: chip.activeFocus ? 2 : 0
                    border.color: "white"
                }
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: chip.modelData.label
                    color: chip.selected ? Theme.colors.onAccent : Theme.colors.onSurface
                    font.pixelSize: 14
                    font.weight: chip.selected ? Font.DemiBold : Font.Normal
                }
            }
        }

        Rectangle {
            objectName: "searchProgress"
            visible: screen.isSearching
            width: parent.width
            height: 2
            color: Theme.withOpacity(Theme.colors.accent, 0.25)
            Rectangle {
                id: runner
                height: parent.height
                width: parent.width / 4
                color: Theme.colors.accent
                NumberAnimation on x {
                    from: -runner.width; to: page.width; duration: 1200; loops: Animation.Infinite
                    running: runner.visible
                }
            }
        }

        // The partial-failure sentence with its retry button.
        Row {
            objectName: "searchErrorRow"
            visible: screen.errorText.length > 0
            x: 20
            height: visible ? 48 : 0
            spacing: 12
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: screen.errorText
                color: Theme.colors.onSurface
                font.pixelSize: 14
            }
            FocusableToolbarButton {
                objectName: "searchRetry"
                anchors.verticalCenter: parent.verticalCenter
                icon: "refresh"
                tooltip: "Retry search"
                pressAction: function() { screen.retry() }
            }
        }
    }

    property bool pendingTabsFocus: false
    Connections {
        target: screen
        function onResultsChanged() {
            if (page.pendingTabsFocus && tabStrip.visible) {
                page.pendingTabsFocus = false
                Qt.callLater(page.focusTabs)
            }
        }
    }

    Item {
        id: body
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        // Idle: the recent searches, each a chip that searches again.
        Column {
            objectName: "searchRecent"
            visible: page.bodyState === SearchScreenModel.Idle && screen.recentSearches.length > 0 && !page.isTV
            x: page.side
            y: 16
            width: parent.width - 2 * page.side
            spacing: 10
            Text {
                textFormat: Text.PlainText
                text: L10n.tr.search
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 14
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: screen.recentSearches
                    delegate: FocusableButton {
                        id: recent
                        required property string modelData
                        required property int index
                        objectName: "searchRecent_" + index
                        height: 36
                        width: recentText.implicitWidth + 32
                        cornerRadius: 18
                        Accessible.name: modelData
                        pressAction: function() { screen.submit(recent.modelData) }
                        Rectangle {
                            anchors.fill: parent
                            radius: 18
                            color: Theme.withOpacity(Theme.colors.surfaceVariant, recent.activeFocus ? 1 : 0.8)
                            border.width: recent.activeFocus ? 2 : 0
                            border.color: "white"
                        }
                        Text {
                            id: recentText
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: recent.modelData
                            color: Theme.colors.onSurface
                            font.pixelSize: 14
                        }
                    }
                }
            }
        }

        SkeletonLibraryGrid {
            objectName: "searchLoading"
            anchors.fill: parent
            anchors.leftMargin: page.side
            anchors.rightMargin: page.side
            visible: page.bodyState === SearchScreenModel.Skeleton
            cardWidth: 108
            aspectRatio: 2 / 3
            itemCount: 18
        }

        BusyIndicatorRing {
            anchors.centerIn: parent
            visible: page.bodyState === SearchScreenModel.Spinner
        }

        Text {
            objectName: "searchNoResults"
            anchors.centerIn: parent
            visible: page.bodyState === SearchScreenModel.NoResults
            textFormat: Text.PlainText
            text: screen.noResultsText
            color: Theme.withOpacity(Theme.colors.onSurface, 179 / 255)
            font.pixelSize: 16
        }

        Text {
            objectName: "searchFailed"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * page.side)
            visible: page.bodyState === SearchScreenModel.Failed
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: screen.failureText
            color: Theme.semantic.statusError
            font.pixelSize: 16
        }

        SlidingPillTabs {
            id: tabStrip
            objectName: "searchTabs"
            visible: page.bodyState === SearchScreenModel.Results && screen.tabLabels.length > 0
            x: page.side
            y: 12
            width: parent.width - 2 * page.side
            alignment: Qt.AlignLeft
            labels: screen.tabLabels
            selectedIndex: screen.selectedTab
            onChangeRequested: index => screen.selectTab(index)
            verticalKeyAction: function(up) {
                if (up) {
                    if (sources.visible)
                        sources.forceActiveFocus()
                    else
                        field.forceActiveFocus()
                    return true
                }
                page.focusFirstResult()
                return true
            }
        }

        // ---- the rows of "All" ----
        ListView {
            id: allRows
            objectName: "searchAllRows"
            visible: tabStrip.visible && screen.allTabSelected
            anchors.fill: parent
            anchors.topMargin: tabStrip.y + tabStrip.height + 4
            clip: true
            topMargin: 8
            bottomMargin: 32
            spacing: 8
            keyNavigationEnabled: true
            model: screen.rows
            Keys.onUpPressed: event => {
                if (allRows.currentIndex <= 0)
                    page.focusTabs()
                else
                    event.accepted = false
            }
            delegate: FocusScope {
                id: row
                required property string key
                required property string title
                required property real cardWidth
                required property real aspectRatio
                required property real rowHeight
                required property int index
                objectName: "searchRow_" + key
                width: allRows.width
                height: rowHeight + 32
                focus: ListView.isCurrentItem
                Text {
                    id: rowTitle
                    objectName: "searchRowTitle_" + row.key
                    // At the reading side, over the row's first card.
                    x: row.LayoutMirroring.enabled ? row.width - page.side - width : page.side
                    textFormat: Text.PlainText
                    text: row.title
                    color: Theme.colors.onSurface
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                ListView {
                    id: cardsView
                    objectName: "searchRowCards_" + row.key
                    anchors.top: rowTitle.bottom
                    anchors.topMargin: 8
                    width: parent.width
                    height: row.rowHeight
                    leftMargin: page.side
                    rightMargin: page.side
                    orientation: ListView.Horizontal
                    spacing: 12
                    focus: true
                    keyNavigationEnabled: true
                    highlightRangeMode: ListView.ApplyRange
                    preferredHighlightBegin: width / 2 - row.cardWidth / 2
                    preferredHighlightEnd: width / 2 + row.cardWidth / 2
                    model: screen.rowCards(row.key)
                    delegate: SearchResultCard {
                        required property int index
                        objectName: "searchCard_" + row.key + "_" + index
                        focus: ListView.isCurrentItem
                        cardWidth: row.cardWidth
                        onOpened: location => page.open(location)
                        playHandler: function(event, released) { return page.cardKey(event, released, playLocation) }
                        focusAction: function() {
                            cardsView.currentIndex = index
                            if (!page.compact)
                                screen.cardFocused(row.key, index)
                        }
                        longPressAction: function() { contextMenu.open(screen.contextItem(row.key, index)) }
                    }
                }
            }
        }

        // ---- the grid of one tab ----
        GridView {
            id: grid
            objectName: "searchGrid"
            readonly property var geometry: (screen.gridAspect, screen.gridGeometry(body.width, page.side))
            readonly property int columns: geometry.columns || 3
            visible: tabStrip.visible && !screen.allTabSelected
            anchors.fill: parent
            anchors.topMargin: tabStrip.y + tabStrip.height + 4
            // The cards' focus look reaches into the side inset: the clip is the page's width.
            leftMargin: page.side
            rightMargin: page.side - 12
            clip: true
            topMargin: 12
            bottomMargin: 32
            cellWidth: (geometry.cardWidth || 100) + 12
            cellHeight: (geometry.cellHeight || 150) + 12
            keyNavigationEnabled: true
            model: visible ? screen.gridCards : null
            Keys.onUpPressed: event => {
                if (grid.currentIndex < grid.columns)
                    page.focusTabs()
                else
                    event.accepted = false
            }
            delegate: SearchResultCard {
                required property int index
                objectName: "searchGridCard_" + index
                focus: GridView.isCurrentItem
                cardWidth: grid.geometry.cardWidth || 100
                onOpened: location => page.open(location)
                playHandler: function(event, released) { return page.cardKey(event, released, playLocation) }
                focusAction: function() {
                    grid.currentIndex = index
                    if (!page.compact)
                        screen.cardFocused("", index)
                }
                longPressAction: function() { contextMenu.open(screen.contextItem("", index)) }
            }
        }
    }

    // No toolbar over the page: the pointer leaves it by this arrow (a TV
    // remote has its Back key).
    FloatingBackButton {
        visible: !page.isTV
        // At the top start: the anchors mirror with the page.
        anchors { left: parent.left; top: parent.top; margins: 16 }
    }

    CardContextMenuLayer {
        id: contextMenu
        objectName: "searchContextMenu"
    }
}
