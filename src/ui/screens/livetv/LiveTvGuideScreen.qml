import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/live-tv/guide": the toolbar, the category rail, the focused programme's
// preview, the search and jump controls over the time grid of channels. The
// grid's focus lives in the screen model; this view lays out and forwards keys.
FocusScope {
    id: page
    objectName: "liveTvGuideScreen"
    property RoutePage route
    // Over the channel player: the player's video shows through, a choice
    // tunes the player, the mini player goes back to it.
    property bool overlayMode: false
    property var currentChannel
    property QtObject videoOutput: null
    readonly property alias model: screen
    readonly property bool mini: screen.miniPlayerMode
    readonly property bool isTV: FocusEnvironment.isTV
    readonly property bool phone: FocusEnvironment.isPhone && !isTV && height > width && !mini
    readonly property bool phoneList: phone && screen.listView
    readonly property real side: phone ? 8 : 24
    readonly property real rowHeight: 84
    readonly property real channelColumn: 160
    focus: true

    LiveTvGuideScreenModel {
        id: screen
        overlayMode: page.overlayMode
        currentChannel: page.currentChannel
        route: page.route
    }

    Rectangle { anchors.fill: parent; color: "black"; visible: !page.overlayMode }

    // Back in the full guide while the on-screen keyboard is up only puts it
    // away (the focused field lets go and the input method hides), else it
    // goes home; beside the mini player Back leaves as on any page.
    BackInterceptor {
        stage: BackInterceptor.Inline
        // A dialog of the guide takes its own Back first.
        enabled: page.route !== null && page.route.active && !facetPicker.visible && !filterSheet.visible
                 && !programDialog.visible && !datePicker.visible && !sortDialog.visible
        onBackRequested: event => {
            switch (screen.backStep(page.keyboardInset)) {
            case LiveTvGuideScreenModel.HideKeyboard: {
                const focused = page.Window.activeFocusItem
                if (focused)
                    focused.focus = false
                Qt.inputMethod.hide()
                event.accepted = true
                break
            }
            case LiveTvGuideScreenModel.GoHome:
                screen.returnHome()
                event.accepted = true
                break
            }
        }
    }

    // The header's bands on TV (Up and Down between them by a fixed table).
    GuideHeaderBands { id: bands; miniPlayerGuide: page.mini }
    function bandItem(band) {
        switch (band) {
        case GuideHeaderBands.Top: return topBand
        case GuideHeaderBands.Type: return typeBand
        case GuideHeaderBands.Hero: return heroBand
        case GuideHeaderBands.Search: return searchBand
        case GuideHeaderBands.Facet: return facetBand
        }
        return null
    }
    function enterBand(band, fallback) { return bands.focusScope(bandItem(band), bandItem(fallback)) }
    // Up or Down that reached a band on TV: whether the header took it.
    function bandKey(band, up) {
        const move = up ? bands.up(band) : bands.down(band)
        if (move.target === GuideHeaderBands.None) {
            if (up)
                return false
            if (band === GuideHeaderBands.Facet)
                page.enterGrid()
            return true
        }
        page.enterBand(move.target, move.fallback)
        return true
    }
    // The height the on-screen keyboard covers at the bottom of the window.
    readonly property real keyboardInset: Qt.inputMethod.keyboardRectangle.height
    // The text fields' arrows. On TV Left and Right leave for the
    // neighbours and Up and Down go to the bands, unless the on-screen
    // keyboard is up (the field keeps them); elsewhere Up goes to the
    // rail and Down into the grid (Left and Right move the cursor first).
    function fieldKey(event, left, right) {
        const up = DpadKeys.isUpKey(event.key)
        const down = DpadKeys.isDownKey(event.key)
        if (page.isTV) {
            if (page.keyboardInset > 0)
                return
            if (event.key === Qt.Key_Left && left) {
                left.forceActiveFocus()
                event.accepted = true
            } else if (event.key === Qt.Key_Right && right) {
                right.forceActiveFocus()
                event.accepted = true
            } else if (up || down) {
                event.accepted = page.bandKey(GuideHeaderBands.Search, up)
            }
            return
        }
        if (up) {
            firstChip.forceActiveFocus()
            event.accepted = true
        } else if (down) {
            // The facets' band below the fields (the Filters button in a
            // narrow window), then the grid.
            const facet = page.firstFacet()
            if (facet && facet.visible)
                facet.forceActiveFocus()
            else
                page.enterGrid()
            event.accepted = true
        }
    }

    onWidthChanged: if (width > 0) screen.setAvailableWidth(width)
    Component.onCompleted: Qt.callLater(() => { if (page && page.width > 0) screen.setAvailableWidth(page.width) })

    Connections {
        target: screen
        function onSnack(text) { SnackBarQueue.show(text, 4000) }
        function onNavigate(location) { AppRouter.push(location) }
        function onGridFocusRequested() {
            page.firstFocusDone = true
            gridArea.forceActiveFocus()
        }
        function onChanged() {
            if (screen.body === LiveTvGuideScreenModel.Grid && !page.firstFocusDone && !page.mini) {
                page.firstFocusDone = true
                firstChip.forceActiveFocus()
            }
            rows.reportShown()
        }
    }
    property bool firstFocusDone: false
    Connections {
        target: screen.focus
        function onHeaderRequested() {
            if (page.isTV) {
                const move = bands.upFromGrid()
                page.enterBand(move.target, move.fallback)
            } else {
                (page.mini ? searchField : firstChip).forceActiveFocus()
            }
        }
        function onScrollToRow(row) {
            const target = Math.max(0, Math.min(row * page.rowHeight, rows.contentHeight - rows.height))
            rowScroll.to = target
            rowScroll.restart()
        }
        function onCenterCell(left, width) {
            const target = Math.max(0, Math.min(left + width / 2 - hflick.width / 2, hflick.contentWidth - hflick.width))
            centerScroll.to = target
            centerScroll.restart()
        }
    }
    NumberAnimation { id: rowScroll; target: rows; property: "contentY"; duration: 200; easing.type: Easing.OutCubic }
    NumberAnimation { id: centerScroll; target: hflick; property: "contentX"; duration: 180; easing.type: Easing.OutCubic }

    function enterGrid() {
        if (screen.body !== LiveTvGuideScreenModel.Grid)
            return
        if (page.phoneList) {
            if (nowNextList.count > 0) {
                nowNextList.positionViewAtBeginning()
                nowNextList.itemAtIndex(0).forceActiveFocus()
            }
            return
        }
        screen.focus.focusChannel(0)
        gridArea.forceActiveFocus()
    }

    Column {
        id: header
        x: page.side
        y: 20
        width: page.width - 2 * page.side
        spacing: 8

        // Toolbar: back, an earlier window, now, a later window, the window's day and hours, sort, day, recordings.
        // The mini-player guide: the live picture beside the focused programme.
        GuideHeaderBand {
            id: topBand
            which: GuideHeaderBands.Top
            tv: page.isTV
            moveAction: page.bandKey
            onEntered: bands.entered(which)
            width: header.width
            height: page.mini ? infoHeader.height : toolbar.height
        Rectangle {
            id: infoHeader
            objectName: "guideInfoHeader"
            visible: page.mini
            width: header.width
            height: infoRow.height + 24
            radius: 12
            color: Qt.rgba(1, 1, 1, 0.06)
            border.width: Theme.borders.cardBorder.width
            border.color: Theme.borders.cardBorder.color
            readonly property bool wide: page.width >= 720
            Row {
                id: infoRow
                x: 16; y: 12
                width: parent.width - 32
                spacing: 16
                LiveTvMiniPlayer {
                    id: miniPlayer
                    width: screen.previewWidthFor(page.width)
                    height: width * 0.56
                    imageUrl: screen.panels.miniImageUrl
                    channelName: screen.panels.miniName
                    secondLine: screen.panels.miniSecondLine
                    videoBehind: page.overlayMode
                    videoOutput: page.overlayMode ? null : (page.videoOutput || screen.engineVideoOutput)
                    onActivated: screen.activateMiniPlayer()
                    onKeyPressed: event => {
                        if (DpadKeys.isDownKey(event.key)) {
                            if (page.isTV)
                                page.enterBand(GuideHeaderBands.Search, GuideHeaderBands.None)
                            else
                                screen.focusRowFromMiniPlayer()
                            event.accepted = true
                        }
                    }
                }
                Column {
                    visible: infoHeader.wide
                    width: parent.width - miniPlayer.width - 16
                    spacing: 4
                    Text {
                        objectName: "guideInfoTitle"
                        width: parent.width
                        text: screen.panels.infoTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "white"
                        font.pixelSize: 20
                        font.bold: true
                    }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        text: screen.panels.infoMeta
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Qt.rgba(1, 1, 1, 0.7)
                        font.pixelSize: 14
                    }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        text: screen.panels.infoEpisode
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Qt.rgba(1, 1, 1, 0.7)
                        font.pixelSize: 14
                    }
                    TarvoPickerNowNext {
                        objectName: "guideNowNext"
                        width: parent.width
                        showChannel: false
                        loading: screen.panels.nowNextLoading
                        nowTitle: screen.panels.nowTitle
                        nowTime: screen.panels.nowTime
                        nextTitle: screen.panels.nextTitle
                        nextTime: screen.panels.nextTime
                    }
                }
            }
        }
        Flow {
            id: toolbar
            visible: !page.mini
            width: header.width
            spacing: 6
            GuidePill { id: backPill; objectName: "guideBack"; visible: !page.isTV; icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"; label: ""; tooltip: L10n.tr.back
                action: () => screen.returnHome(); KeyNavigation.right: earlierPill; KeyNavigation.down: page.isTV ? null : firstChip }
            GuidePill { id: earlierPill; objectName: "guideEarlier"; icon: LayoutMirroring.enabled ? "chevron_right" : "chevron_left"; tooltip: L10n.tr.guideEarlier
                action: () => screen.shiftWindow(-1); KeyNavigation.right: nowPill; KeyNavigation.down: page.isTV ? null : firstChip }
            GuidePill { id: nowPill; objectName: "guideNow"; label: L10n.tr.now; action: () => screen.goToNow()
                KeyNavigation.right: laterPill; KeyNavigation.down: page.isTV ? null : firstChip }
            GuidePill { id: laterPill; objectName: "guideLater"; icon: LayoutMirroring.enabled ? "chevron_left" : "chevron_right"; tooltip: L10n.tr.guideLater
                action: () => screen.shiftWindow(1); KeyNavigation.right: sortPill; KeyNavigation.down: page.isTV ? null : firstChip }
            Text {
                objectName: "guideWindowText"
                width: page.phone ? header.width - 100 : Math.max(120, header.width - 620)
                height: 40
                // From the reading start: its times read left to right, whatever the language.
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                text: screen.windowText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.withOpacity("white", 0.8)
                font.pixelSize: 14
            }
            GuidePill { id: sortPill; objectName: "guideSort"; icon: "sort"; tooltip: L10n.tr.sortBy
                action: () => sortDialog.open(); KeyNavigation.right: datePill; KeyNavigation.down: page.isTV ? null : firstChip }
            GuidePill { id: datePill; objectName: "guideDate"; icon: "calendar_today"; tooltip: L10n.tr.guideChooseDay
                action: () => { if (screen.openDatePicker()) datePicker.open() }
                KeyNavigation.right: recordingsPill; KeyNavigation.down: page.isTV ? null : firstChip }
            GuidePill { id: recordingsPill; objectName: "guideRecordings"; icon: "fiber_dvr"; label: L10n.tr.recordings
                action: () => AppRouter.push("/live-tv/recordings"); KeyNavigation.down: page.isTV ? null : firstChip
                KeyNavigation.right: page.phone ? viewPill : null }
            // The phone: the list of now/next entries or the grid; the icon shows the other one.
            GuidePill { id: viewPill; objectName: "guideViewToggle"; visible: page.phone
                icon: screen.listView ? "grid_view" : "view_agenda"; tooltip: screen.listView ? L10n.tr.guideGridView : L10n.tr.guideListView
                action: () => screen.toggleMobileView(); KeyNavigation.down: page.isTV ? null : firstChip }
        }

        }
        // Narrow windows: the now/next lines below the picture.
        TarvoPickerNowNext {
            visible: page.mini && !infoHeader.wide
            width: header.width
            showChannel: true
            channelLabel: screen.panels.nowNextChannel
            loading: screen.panels.nowNextLoading
            nowTitle: screen.panels.nowTitle
            nowTime: screen.panels.nowTime
            nextTitle: screen.panels.nextTitle
            nextTime: screen.panels.nextTime
        }

        // Category rail.
        GuideHeaderBand {
            id: typeBand
            which: GuideHeaderBands.Type
            tv: page.isTV
            moveAction: page.bandKey
            onEntered: bands.entered(which)
            visible: !page.mini
            width: header.width
            height: rail.height
        ListView {
            id: rail
            objectName: "guideCategoryRail"
            visible: !page.mini
            width: header.width
            height: 36
            orientation: ListView.Horizontal
            spacing: 4
            clip: true
            model: screen.filters.categories
            keyNavigationEnabled: false
            delegate: FocusableWrapper {
                id: chip
                required property int index
                required property string modelData
                objectName: "guideCategory_" + index
                width: chipText.implicitWidth + 24
                height: 32
                borderRadius: 14
                disableScale: true
                fillOnFocus: true
                semanticLabel: modelData
                Accessible.role: Accessible.Button
                Accessible.name: modelData
                readonly property bool selected: index === screen.filters.selectedCategory
                focusGround: selected ? Theme.colors.accent : undefined
                tapAction: () => screen.filters.selectCategory(chip.index)
                leftAction: index > 0 ? () => rail.itemAtIndex(chip.index - 1).forceActiveFocus() : null
                rightAction: index < rail.count - 1 ? () => rail.itemAtIndex(chip.index + 1).forceActiveFocus() : null
                // On TV Up reaches the band; Down goes to the preview's band, which has nothing to focus.
                upAction: page.isTV ? null : () => nowPill.forceActiveFocus()
                downAction: page.isTV ? () => page.enterBand(page.mini ? GuideHeaderBands.Search : GuideHeaderBands.Hero,
                                                             GuideHeaderBands.Search)
                                      : () => searchField.forceActiveFocus()
                onActiveFocusChanged: if (activeFocus) rail.positionViewAtIndex(index, ListView.Contain)
                Rectangle {
                    anchors.fill: parent
                    radius: 13
                    color: chip.selected ? Theme.colors.accent : Theme.withOpacity(Theme.colors.surface, 0.55)
                    border.width: 2
                    border.color: chip.activeFocus && !chip.selected ? Theme.colors.accent
                                : chip.selected ? "transparent" : Theme.withOpacity(Theme.colors.onSurface, 0.12)
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData
                        textFormat: Text.PlainText
                        color: chip.selected ? "#10242E" : Theme.withOpacity(Theme.colors.onSurface, 0.85)
                        font.pixelSize: 14
                        font.weight: chip.selected ? Font.DemiBold : Font.Medium
                    }
                }
            }
        }

        }

        // Preview of the focused programme (or channel).
        GuideHeaderBand {
            id: heroBand
            which: GuideHeaderBands.Hero
            tv: page.isTV
            moveAction: page.bandKey
            onEntered: bands.entered(which)
            // Its own condition, not the panel's visibility: the panel is
            // hidden with the page under the player, and would keep the band
            // hidden once the page shows again.
            visible: !page.phone && !page.mini
            width: header.width
            height: hero.height
        Rectangle {
            id: hero
            objectName: "guideHero"
            width: header.width
            height: 96
            radius: 16
            color: Theme.withOpacity(Theme.colors.surface, 0.45)
            Column {
                x: 12; y: 8
                width: parent.width - 24
                spacing: 6
                Text {
                    objectName: "guideHeroTitle"
                    width: parent.width
                    text: screen.heroTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.onSurface
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    text: screen.heroMeta
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    font.pixelSize: 15
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    text: screen.heroOverview
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.72)
                    font.pixelSize: 14
                }
            }
        }

        }

        // The control bar (return, search, jump by number, preview) and the
        // channel facets with their count and clearing: a band each on TV,
        // one flow.
        Flow {
            width: header.width
            spacing: 8
            GuideHeaderBand {
                id: searchBand
                which: GuideHeaderBands.Search
                tv: page.isTV
                moveAction: page.bandKey
                onEntered: bands.entered(which)
                // Below 720 px the number and jump come before the search field,
                // which takes the width the other controls leave.
                readonly property bool compact: screen.controlsCompactFor(header.width)
                width: compact ? header.width
                               : returnButton.width + searchField.width + numberField.width + jumpButton.width
                                 + previewSlot.width + 4 * controlSlots.spacing
                height: controlSlots.height + 16
            // Where each control lies, in the bar's reading order; the
            // controls below sit over their slots.
            Flow {
                id: controlSlots
                y: 8
                width: parent.width
                spacing: 8
                Item { id: returnSlot; width: returnButton.width; height: 40 }
                Item { id: wideSearchSlot; visible: !searchBand.compact; width: searchField.width; height: 40 }
                Item { id: numberSlot; width: numberField.width; height: 40 }
                Item { id: jumpSlot; width: jumpButton.width; height: 40 }
                Item { id: compactSearchSlot; visible: searchBand.compact; width: searchField.width; height: 40 }
                Item { id: previewSlot; width: screen.previewRunning ? 40 : previewButton.width; height: 40 }
            }
            readonly property Item searchSlot: compact ? compactSearchSlot : wideSearchSlot
            GuidePill {
                id: returnButton
                objectName: "guideReturn"
                x: returnSlot.x; y: controlSlots.y + returnSlot.y
                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                label: "TarvoTV"
                tooltip: L10n.tr.guideReturnToApp
                action: () => screen.returnHome()
                KeyNavigation.right: searchBand.compact ? numberField : searchField
                KeyNavigation.up: page.isTV ? null : firstChip
                downAction: page.isTV ? null : () => page.enterGrid()
            }
            // The search field: a search icon in front, its clear button
            // behind (over the field's end, a control of its own).
            TextField {
                id: searchField
                x: searchBand.searchSlot.x; y: controlSlots.y + searchBand.searchSlot.y
                height: 40
                // The glass at the start, the clear button at the end, mirrored.
                readonly property bool mirrored: LayoutMirroring.enabled
                leftPadding: mirrored ? 44 : 36
                rightPadding: mirrored ? 36 : 44
                color: "white"
                placeholderTextColor: Theme.withOpacity("white", 0.5)
                background: Rectangle {
                    objectName: "guideSearchFocusFrame"
                    radius: 6
                    color: Theme.withOpacity("white", 0.06)
                    border.width: parent.activeFocus ? 2 : 1
                    border.color: parent.activeFocus ? Theme.colors.accent : Theme.withOpacity("white", 0.3)
                    SfSymbol {
                        x: searchField.mirrored ? parent.width - width - 10 : 10
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "search"
                        size: 18
                        color: Theme.withOpacity("white", 0.7)
                    }
                }
                objectName: "guideSearch"
                width: searchBand.compact && !screen.previewRunning
                       ? Math.max(0, screen.searchFieldWidthFor(header.width) - (previewButton.width - 108))
                       : screen.searchFieldWidthFor(header.width)
                placeholderText: L10n.tr.guideSearchChannels
                Accessible.name: L10n.tr.guideSearchChannels
                onTextEdited: screen.search(text)
                KeyNavigation.priority: KeyNavigation.AfterItem
                KeyNavigation.left: returnButton
                KeyNavigation.right: searchClear
                Keys.onPressed: event => page.fieldKey(event, returnButton, numberField)
            }
            FocusableWrapper {
                id: searchClear
                objectName: "guideSearchClear"
                x: searchField.mirrored ? searchField.x + 4 : searchField.x + searchField.width - width - 4
                y: searchField.y + (searchField.height - height) / 2
                width: 36
                height: 36
                borderRadius: 18
                disableScale: true
                fillOnFocus: true
                semanticLabel: L10n.tr.guideClearChannelSearch
                Accessible.role: Accessible.Button
                Accessible.name: semanticLabel
                tapAction: () => {
                    searchField.clear()
                    screen.search("")
                }
                // Beside the field: Left back into it, Right to the control after it.
                leftAction: () => searchField.forceActiveFocus()
                rightAction: () => (searchBand.compact ? page.previewControl : numberField).forceActiveFocus()
                upAction: page.isTV ? null : () => page.firstChip.forceActiveFocus()
                downAction: page.isTV ? null : () => page.enterGrid()
                SfSymbol {
                    anchors.centerIn: parent
                    icon: "close"
                    size: 20
                    color: Theme.withOpacity("white", 0.7)
                }
            }
            TextField {
                id: numberField
                x: numberSlot.x; y: controlSlots.y + numberSlot.y
                height: 40
                color: "white"
                placeholderTextColor: Theme.withOpacity("white", 0.5)
                background: Rectangle {
                    objectName: "guideNumberFocusFrame"
                    radius: 6
                    color: Theme.withOpacity("white", 0.06)
                    border.width: parent.activeFocus ? 2 : 1
                    border.color: parent.activeFocus ? Theme.colors.accent : Theme.withOpacity("white", 0.3)
                }
                objectName: "guideChannelNumber"
                width: searchBand.compact ? 96 : 110
                placeholderText: L10n.tr.guideChannelNumberField
                Accessible.name: L10n.tr.guideChannelNumberField
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onAccepted: if (screen.jumpToChannel(text)) gridArea.forceActiveFocus()
                KeyNavigation.priority: KeyNavigation.AfterItem
                KeyNavigation.left: searchBand.compact ? searchField : searchClear
                KeyNavigation.right: jumpButton
                Keys.onPressed: event => page.fieldKey(event, searchField, jumpButton)
            }
            GuidePill {
                id: jumpButton
                objectName: "guideJump"
                x: jumpSlot.x; y: controlSlots.y + jumpSlot.y
                icon: LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                tooltip: L10n.tr.guideJumpToChannel
                action: () => { if (screen.jumpToChannel(numberField.text)) gridArea.forceActiveFocus() }
                KeyNavigation.left: numberField
                KeyNavigation.right: searchBand.compact ? searchField : page.previewControl
                KeyNavigation.up: page.isTV ? null : firstChip
                downAction: page.isTV ? null : () => page.enterGrid()
            }
            // "Preview": the player with this guide over it; over the player, its stop.
            GuidePill {
                id: previewButton
                objectName: "guidePreview"
                visible: !screen.previewRunning
                x: previewSlot.x; y: controlSlots.y + previewSlot.y
                // 108 wide, or as wide as a longer label (the compact search
                // field yields the difference).
                width: Math.max(108, naturalWidth)
                icon: "play_arrow"
                label: L10n.tr.loadingAnimationPreview
                tooltip: L10n.tr.guideWatchPreview
                enabledAction: screen.previewAvailable
                action: () => screen.preview()
                KeyNavigation.left: searchBand.compact ? searchClear : jumpButton
                KeyNavigation.right: page.firstFacetControl
                KeyNavigation.up: page.isTV ? null : firstChip
                downAction: page.isTV ? null : () => page.enterGrid()
            }
            GuidePill {
                id: stopPreviewButton
                objectName: "guideStopPreview"
                visible: screen.previewRunning
                x: previewSlot.x; y: controlSlots.y + previewSlot.y
                icon: "stop_circle"
                tooltip: L10n.tr.guideStopPreview
                action: () => screen.stopPreview()
                KeyNavigation.left: searchBand.compact ? searchClear : jumpButton
                KeyNavigation.right: page.firstFacetControl
                KeyNavigation.up: page.isTV ? null : firstChip
                downAction: page.isTV ? null : () => page.enterGrid()
            }
            }
            GuideHeaderBand {
                id: facetBand
                which: GuideHeaderBands.Facet
                tv: page.isTV
                moveAction: page.bandKey
                onEntered: bands.entered(which)
                width: facetRow.width
                height: facetRow.height
            Row {
                id: facetRow
                spacing: 8
            // Off TV a drop-down per facet, on TV a selector that opens a picker.
            Repeater {
                id: facets
                model: page.narrowFacets || page.isTV ? [] : page.facetList
                delegate: GuideFacetBox {
                    required property var modelData
                    required property int index
                    objectName: "guideFacet_" + index
                    label: modelData.label
                    model: page.choicesOf(modelData.facet)
                    currentIndex: page.choiceIndexOf(modelData.facet)
                    onChosen: idx => screen.filters.chooseFacet(modelData.facet, idx)
                    KeyNavigation.left: index > 0 ? page.facetAt(index - 1) : page.previewControl
                    KeyNavigation.right: index < 2 ? page.facetAt(index + 1) : clearButton
                    verticalAction: up => page.leaveFacets(up)
                }
            }
            Repeater {
                id: tvFacets
                model: !page.narrowFacets && page.isTV ? page.facetList : []
                delegate: GuideFacetButton {
                    required property var modelData
                    required property int index
                    objectName: "guideFacet_" + index
                    label: modelData.label
                    value: (page.choiceIndexOf(modelData.facet), screen.filters.facetValue(modelData.facet))
                    pressAction: () => page.openFacetPicker(modelData.label, modelData.facet)
                    KeyNavigation.left: index > 0 ? page.facetAt(index - 1) : page.previewControl
                    KeyNavigation.right: index < 2 ? page.facetAt(index + 1) : clearButton
                    upAction: () => page.leaveFacets(true)
                    downAction: () => page.leaveFacets(false)
                }
            }
            // Folded in a narrow window: the button that opens the sheet and a summary.
            GuidePill {
                id: filtersButton
                objectName: "guideFilters"
                visible: page.narrowFacets
                icon: "tune"
                label: screen.filters.filtersButtonText
                action: () => filterSheet.open()
                KeyNavigation.left: page.previewControl
                KeyNavigation.right: clearButton
                KeyNavigation.up: page.isTV ? null : searchField
                downAction: page.isTV ? null : () => page.enterGrid()
            }
            Text {
                objectName: "guideFilterSummary"
                visible: page.narrowFacets
                width: Math.max(60, page.width - 2 * page.side - filtersButton.width - (clearButton.visible ? clearButton.width + 8 : 0) - 16)
                height: 40
                verticalAlignment: Text.AlignVCenter
                text: screen.filters.filterSummary
                textFormat: Text.PlainText
                color: Theme.withOpacity("white", 0.7)
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "guideFacetCount"
                visible: !page.narrowFacets
                height: 40
                verticalAlignment: Text.AlignVCenter
                text: screen.filters.countText
                textFormat: Text.PlainText
                color: Theme.withOpacity("white", 0.7)
                font.pixelSize: 12
            }
            GuidePill {
                id: clearButton
                objectName: "guideClearFilters"
                visible: !page.narrowFacets || screen.filters.filtersActive
                icon: "filter_alt_off"
                tooltip: L10n.tr.guideClearChannelFilters
                enabledAction: screen.filters.filtersActive
                action: () => screen.filters.clearFilters()
                KeyNavigation.left: page.narrowFacets ? filtersButton : (page.facetAt(2) || page.previewControl)
                KeyNavigation.up: page.isTV ? null : searchField
                downAction: page.isTV ? null : () => page.enterGrid()
            }
            }
            }
        }
    }
    readonly property var facetList: [
        { label: L10n.tr.adminSdCountry, facet: GuideChannelFilters.Country },
        { label: L10n.tr.guideSportsPackage, facet: GuideChannelFilters.Package },
        { label: L10n.tr.guideTagGroup, facet: GuideChannelFilters.Tag }
    ]
    // The facet bar folds into its "Filters" button below 820 px and on phones.
    readonly property bool narrowFacets: page.phone || page.width - 2 * page.side < 820
    function choicesOf(facet) {
        return facet === GuideChannelFilters.Country ? screen.filters.countryChoices
             : facet === GuideChannelFilters.Package ? screen.filters.packageChoices : screen.filters.tagChoices
    }
    function choiceIndexOf(facet) {
        return facet === GuideChannelFilters.Country ? screen.filters.countryIndex
             : facet === GuideChannelFilters.Package ? screen.filters.packageIndex : screen.filters.tagIndex
    }
    function facetAt(i) {
        if (page.narrowFacets || i < 0 || i > 2)
            return null
        return page.isTV ? tvFacets.itemAt(i) : facets.itemAt(i)
    }
    // The first control of the facets' band, asked when a key moves there:
    // the selectors are the repeaters' items, made after this page.
    function firstFacet() { return page.narrowFacets ? filtersButton : (page.facetAt(0) || clearButton) }
    readonly property Item firstFacetControl: (facets.count, tvFacets.count, page.firstFacet())
    // Up and Down from a facet selector: the header's bands on TV, else the
    // search field above or the grid below.
    function leaveFacets(up) {
        if (page.isTV)
            page.bandKey(GuideHeaderBands.Facet, up)
        else if (up)
            searchField.forceActiveFocus()
        else
            page.enterGrid()
    }
    function openFacetPicker(label, facet) {
        facetPicker.openFor(label, page.choicesOf(facet), page.choiceIndexOf(facet), idx => screen.filters.chooseFacet(facet, idx))
    }
    readonly property Item firstChip: page.mini ? miniPlayer : (rail.itemAtIndex(0) || rail)
    readonly property Item previewControl: screen.previewRunning ? stopPreviewButton : previewButton

    // ---- body ----
    Item {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        x: page.side
        width: page.width - 2 * page.side

        BusyIndicator {
            anchors.centerIn: parent
            visible: screen.body === LiveTvGuideScreenModel.Loading
            running: visible
        }
        Text {
            objectName: "guideBodyText"
            anchors.centerIn: parent
            visible: screen.body === LiveTvGuideScreenModel.Failed || screen.body === LiveTvGuideScreenModel.Empty
            text: screen.bodyText
            textFormat: Text.PlainText
            color: Theme.withOpacity("white", 0.7)
            font.pixelSize: 16
        }

        // The phone's list: a channel per entry with its programme now and next.
        ListView {
            id: nowNextList
            objectName: "guideNowNextList"
            anchors.fill: parent
            visible: page.phoneList && screen.body === LiveTvGuideScreenModel.Grid
            clip: true
            spacing: 10
            topMargin: 4
            bottomMargin: 16
            model: screen.nowNextRows
            cacheBuffer: 200
            keyNavigationEnabled: false
            function reportShown() {
                if (!visible)
                    return
                const first = Math.max(0, indexAt(8, contentY + 8))
                const lastAt = indexAt(8, contentY + height - 8)
                screen.rowsShown(first, lastAt < 0 ? count - 1 : lastAt)
            }
            onContentYChanged: reportShown()
            onCountChanged: reportShown()
            onVisibleChanged: reportShown()
            delegate: FocusableWrapper {
                id: entry
                required property int index
                required property var model
                objectName: "guideNowNext_" + index
                width: nowNextList.width
                height: 110
                borderRadius: 14
                semanticLabel: entry.model.name + ", " + entry.model.nowTitle
                Accessible.role: Accessible.Button
                Accessible.name: semanticLabel
                tapAction: () => screen.watchEntry(entry.index)
                upAction: () => {
                    if (entry.index === 0)
                        searchField.forceActiveFocus()
                    else
                        nowNextList.itemAtIndex(entry.index - 1).forceActiveFocus()
                }
                downAction: entry.index < nowNextList.count - 1
                            ? () => { nowNextList.positionViewAtIndex(entry.index + 1, ListView.Contain)
                                      nowNextList.itemAtIndex(entry.index + 1).forceActiveFocus() } : null
                onActiveFocusChanged: if (activeFocus) nowNextList.positionViewAtIndex(index, ListView.Contain)
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    color: Theme.withOpacity(Theme.colors.surface, 0.55)
                    Rectangle {
                        id: entryLogo
                        x: 14; y: 14
                        width: 56; height: 56
                        radius: 10
                        clip: true
                        color: Theme.withOpacity(Theme.colors.surface, 0.6)
                        SfSymbol {
                            anchors.centerIn: parent
                            visible: entryImage.status !== Image.Ready
                            icon: "tv"; size: 24
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.4)
                        }
                        Image {
                            id: entryImage
                            anchors.fill: parent
                            source: entry.model.logoUrl
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                    }
                    Column {
                        x: 84; y: 12
                        width: parent.width - x - 14
                        spacing: 6
                        Row {
                            width: parent.width
                            spacing: 8
                            Text {
                                width: parent.width - (numberChip.visible ? numberChip.width + 8 : 0)
                                text: entry.model.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.colors.onSurface
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                            }
                            Rectangle {
                                id: numberChip
                                visible: entry.model.number.length > 0
                                width: chipText.implicitWidth + 16; height: chipText.implicitHeight + 4
                                radius: 8
                                color: Theme.colors.accent
                                Text { id: chipText; anchors.centerIn: parent; text: entry.model.number; textFormat: Text.PlainText
                                       color: "#062430"; font.pixelSize: 10; font.weight: Font.DemiBold }
                            }
                        }
                        Row {
                            width: parent.width
                            spacing: 6
                            Rectangle {
                                visible: entry.model.isLive
                                width: liveText.implicitWidth + 12; height: liveText.implicitHeight + 2
                                radius: 4
                                color: "#E0685C"
                                anchors.verticalCenter: parent.verticalCenter
                                Text { id: liveText; anchors.centerIn: parent; text: L10n.tr.liveBadge; textFormat: Text.PlainText
                                       color: "#3A0E0A"; font.pixelSize: 9; font.weight: Font.DemiBold }
                            }
                            Text {
                                width: parent.width - (entry.model.isLive ? liveText.implicitWidth + 18 : 0)
                                text: entry.model.nowTitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.colors.onSurface
                                font.pixelSize: 14
                            }
                        }
                        Row {
                            width: parent.width
                            spacing: 12
                            Rectangle {
                                width: parent.width - (leftText.visible ? leftText.implicitWidth + 12 : 0)
                                height: 4; radius: 2
                                anchors.verticalCenter: parent.verticalCenter
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.18)
                                Rectangle { width: parent.width * Math.max(0, Math.min(1, entry.model.progress)); height: 4; radius: 2; color: Theme.colors.accent }
                            }
                            Text {
                                id: leftText
                                visible: text.length > 0
                                text: entry.model.remainingLabel
                                textFormat: Text.PlainText
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                                font.pixelSize: 11
                            }
                        }
                        Text {
                            visible: text.length > 0
                            width: parent.width
                            text: entry.model.nextLabel
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }

        FocusScope {
            id: gridArea
            objectName: "guideGrid"
            anchors.fill: parent
            // The grid is a time line: the channels at the left, the times
            // running from there to the right, in every language (the
            // arrows' moves in it follow).
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            visible: screen.body === LiveTvGuideScreenModel.Grid && !page.phoneList
            activeFocusOnTab: true
            Accessible.role: Accessible.Table
            Accessible.name: screen.focus.focusedName
            onActiveFocusChanged: if (activeFocus && screen.focus.area === GuideFocusController.Header) screen.focus.focusChannel(0)
            Keys.onPressed: event => {
                let key = -1
                if (event.key === Qt.Key_Left) key = GuideFocusController.Left
                else if (event.key === Qt.Key_Right) key = GuideFocusController.Right
                else if (event.key === Qt.Key_Up) key = GuideFocusController.Up
                else if (event.key === Qt.Key_Down) key = GuideFocusController.Down
                if (key === GuideFocusController.Left && page.mini && screen.focus.area === GuideFocusController.Channels) {
                    miniPlayer.forceActiveFocus()
                    event.accepted = true
                    return
                }
                if (key >= 0) {
                    event.accepted = screen.focus.press(key)
                    return
                }
                if (!event.isAutoRepeat && DpadKeys.isSelectKey(event.key)) {
                    screen.activate()
                    event.accepted = true
                }
            }

            // Ruler: one cell per half hour, moved with the grid.
            Flickable {
                id: ruler
                x: page.channelColumn + 1
                width: parent.width - x
                height: 40
                contentWidth: screen.gridWidth
                contentX: hflick.contentX
                interactive: false
                clip: true
                Row {
                    // Over the programme rows, each time over its programmes.
                    Repeater {
                        model: screen.rulerLabels
                        delegate: Item {
                            required property string modelData
                            required property int index
                            objectName: "guideRulerCell_" + index
                            width: 180
                            height: 40
                            Text {
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                text: parent.modelData
                                textFormat: Text.PlainText
                                color: Theme.withOpacity("white", 0.7)
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }
            Rectangle { y: 40; width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }

            ListView {
                id: channels
                objectName: "guideChannels"
                y: 41
                width: page.channelColumn
                height: parent.height - y
                clip: true
                interactive: false
                model: screen.rows
                cacheBuffer: 2 * page.rowHeight
                reuseItems: true
                contentY: rows.contentY
                delegate: Item {
                    id: channelCell
                    required property int index
                    required property var model
                    width: page.channelColumn
                    height: page.rowHeight
                    readonly property bool focused: gridArea.activeFocus && screen.focus.area === GuideFocusController.Channels
                                                    && screen.focus.row === index
                    Rectangle {
                        objectName: "guideChannelFocusFrame"
                        anchors.fill: parent
                        anchors.margins: 6
                        radius: 10
                        color: channelCell.focused ? Theme.withOpacity(Theme.colors.accent, 0.16) : "#EF353940"
                        border.width: 1
                        border.color: channelCell.focused ? Theme.withOpacity(Theme.colors.accent, 0.7) : "transparent"
                        SfSymbol {
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            visible: channelCell.model.logoUrl.length === 0
                            icon: "live_tv"
                            size: 16
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
                        }
                        Image {
                            x: 8
                            width: 48
                            height: parent.height - 8
                            anchors.verticalCenter: parent.verticalCenter
                            visible: source.toString().length > 0
                            source: channelCell.model.logoUrl
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                        Column {
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 66
                            spacing: 3
                            Rectangle {
                                anchors.right: parent.right
                                visible: channelCell.model.number.length > 0
                                width: numberText.implicitWidth + 12
                                height: numberText.implicitHeight + 2
                                radius: 7
                                color: channelCell.focused ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.12)
                                Text {
                                    id: numberText
                                    anchors.centerIn: parent
                                    text: channelCell.model.number
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    font.bold: true
                                    color: channelCell.focused ? "#062430" : Theme.withOpacity(Theme.colors.onSurface, 0.85)
                                }
                            }
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignRight
                                text: channelCell.model.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.colors.onSurface
                                font.pixelSize: 12
                                font.weight: channelCell.focused ? Font.DemiBold : Font.Medium
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: { screen.focus.focusChannel(channelCell.index); gridArea.forceActiveFocus(); screen.activate() }
                    }
                }
            }
            Rectangle { x: page.channelColumn; y: 41; width: 1; height: parent.height - 41; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }

            Flickable {
                id: hflick
                x: page.channelColumn + 1
                y: 41
                width: parent.width - x
                height: parent.height - y
                contentWidth: screen.gridWidth
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ListView {
                    id: rows
                    objectName: "guideRows"
                    width: screen.gridWidth
                    height: hflick.height
                    model: screen.rows
                    cacheBuffer: 2 * page.rowHeight
                    boundsBehavior: Flickable.StopAtBounds
                    function reportShown() {
                        const first = Math.floor(contentY / page.rowHeight)
                        const last = Math.ceil((contentY + height) / page.rowHeight)
                        screen.rowsShown(first, last)
                    }
                    onContentYChanged: reportShown()
                    onHeightChanged: reportShown()
                    onCountChanged: reportShown()
                    // One drawn item per row (its cells are images); the
                    // grid keeps the focus, the row draws it.
                    reuseItems: true
                    delegate: GuideProgramRowItem {
                        id: programRow
                        required property int index
                        required property var model
                        width: screen.gridWidth
                        height: page.rowHeight
                        cells: programRow.model.cells
                        focusedCell: gridArea.activeFocus && screen.focus.area === GuideFocusController.Programs
                                     && screen.focus.row === programRow.index ? screen.focus.cell : -1
                        accent: Theme.colors.accent
                        surface: Theme.colors.surface
                        textColor: Theme.colors.onSurface
                        radius: Theme.radius(6)
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.08) }
                        // Not fetched yet: a placeholder bar.
                        Rectangle {
                            visible: programRow.model.loadState === GuideGridModel.Loading
                            x: 6; y: 24
                            width: parent.width - 12
                            height: parent.height - 48
                            radius: 6
                            color: "#0FFFFFFF"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: mouse => {
                                const cell = programRow.cellAt(mouse.x)
                                if (cell < 0)
                                    return
                                screen.focus.focusProgram(programRow.index, cell)
                                gridArea.forceActiveFocus()
                                screen.activate()
                            }
                        }
                    }
                }
            }
        }
    }

    GuideProgramDialog {
        id: programDialog
        objectName: "guideProgramDialog"
        program: screen.dialog
        onClosed: program.close()
        Connections {
            target: screen.dialog
            function onChanged() {
                if (screen.dialog.open && !programDialog.opened)
                    programDialog.open()
                else if (!screen.dialog.open && programDialog.opened)
                    programDialog.close()
            }
        }
    }

    // The day: a month of days, a week back to two weeks ahead.
    FocusRestoringDialog {
        id: datePicker
        objectName: "guideDatePicker"
        readonly property GuideDatePicker picker: screen.datePicker
        onClosed: picker.cancel()
        Connections {
            target: datePicker.picker
            function onChanged() { if (!datePicker.picker.open && datePicker.opened) datePicker.close() }
        }
        Rectangle {
            objectName: "guideDatePickerSurface"
            width: 360
            height: dateColumn.implicitHeight + 40
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.95)
            Column {
                id: dateColumn
                x: 20; y: 20
                width: parent.width - 40
                spacing: 8
                Text {
                    width: parent.width
                    text: datePicker.picker.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    font.pixelSize: 20
                }
                DayOfWeekRow {
                    width: parent.width
                    locale: monthGrid.locale
                    delegate: Text {
                        required property string shortName
                        text: shortName
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.withOpacity("white", 0.6)
                        font.pixelSize: 13
                    }
                }
                MonthGrid {
                    id: monthGrid
                    objectName: "guideMonthGrid"
                    width: parent.width
                    month: datePicker.picker.month
                    year: datePicker.picker.year
                    focus: true
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Table
                    Accessible.name: L10n.tr.format("guideChooseDayIn", [datePicker.picker.title])
                    Keys.onPressed: event => {
                        const steps = { [Qt.Key_Left]: -1, [Qt.Key_Right]: 1, [Qt.Key_Up]: -7, [Qt.Key_Down]: 7 }
                        if (steps[event.key] !== undefined) {
                            datePicker.picker.move(steps[event.key])
                            event.accepted = true
                        } else if (!event.isAutoRepeat && DpadKeys.isSelectKey(event.key)) {
                            datePicker.picker.pick()
                            event.accepted = true
                        }
                    }
                    onClicked: date => datePicker.picker.pickParts(date.getFullYear(), date.getMonth(), date.getDate())
                    delegate: Rectangle {
                        id: dayCell
                        required property var model
                        readonly property bool inRange: datePicker.picker.selectableDay(model.year, model.month, model.day)
                        readonly property bool highlighted: datePicker.picker.highlighted
                                                            && datePicker.picker.isHighlighted(model.year, model.month, model.day)
                        implicitWidth: 44
                        implicitHeight: 38
                        radius: 8
                        color: highlighted ? Theme.colors.accent : "transparent"
                        border.width: model.today && !highlighted ? 1 : 0
                        border.color: Theme.withOpacity("white", 0.5)
                        Text {
                            anchors.centerIn: parent
                            text: dayCell.model.day
                            textFormat: Text.PlainText
                            color: dayCell.highlighted ? "#10242E" : "white"
                            opacity: dayCell.inRange ? (dayCell.model.month === monthGrid.month ? 1 : 0.6) : 0.25
                            font.pixelSize: 15
                            font.bold: dayCell.highlighted
                        }
                    }
                }
            }
        }
    }

    GuideFacetPicker { id: facetPicker }
    GuideFilterSheet {
        id: filterSheet
        screen: screen
        tv: page.isTV
        openPicker: (label, choices, index, action) => facetPicker.openFor(label, choices, index, action)
    }

    FocusRestoringDialog {
        id: sortDialog
        objectName: "guideSortDialog"
        Rectangle {
            objectName: "guideSortDialogSurface"
            width: 320
            height: sortColumn.implicitHeight + 40
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.95)
            Column {
                id: sortColumn
                x: 20; y: 20
                width: parent.width - 40
                spacing: 8
                Text { text: L10n.tr.sortBy; textFormat: Text.PlainText; color: "white"; font.pixelSize: 20 }
                Repeater {
                    id: sortRepeater
                    model: [L10n.tr.guideSortChannelNumber, L10n.tr.sortByName, L10n.tr.guideSortFavoritesFirst]
                    delegate: FocusableButton {
                        id: sortOption
                        required property int index
                        required property string modelData
                        objectName: "guideSortOption_" + index
                        width: sortColumn.width
                        height: 40
                        autofocus: index === screen.filters.sortOrder
                        focus: index === screen.filters.sortOrder
                        semanticLabel: modelData
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData
                        KeyNavigation.down: index < 2 ? sortRepeater.itemAt(index + 1) : null
                        KeyNavigation.up: index > 0 ? sortRepeater.itemAt(index - 1) : null
                        pressAction: () => { screen.filters.setSortOrder(sortOption.index); sortDialog.close() }
                        Text {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: (sortOption.index === screen.filters.sortOrder ? "\u25C9  " : "\u25CB  ") + sortOption.modelData
                            textFormat: Text.PlainText
                            color: "white"
                            font.pixelSize: 16
                        }
                    }
                }
            }
        }
    }
}
