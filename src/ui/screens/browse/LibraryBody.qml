import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The library page below its header: the skeleton while loading, the error
// with Retry, the empty result, or the items in one of the layouts (vertical
// grid with optional category tabs, horizontal grid, grouped rows, songs).
FocusScope {
    id: body
    property LibraryBrowseScreenModel screenModel: null
    property LibraryBrowseViewModel viewModel: null
    property bool compact: false
    property bool isTV: false
    readonly property int layoutName: screenModel ? screenModel.layout : LibraryBrowseScreenModel.Loading
    readonly property QtObject cards: screenModel ? screenModel.cards : null
    readonly property bool loadingMore: viewModel ? viewModel.isLoadingMore : false

    signal upRequested()
    // A long press, a secondary click or a held select key on a card.
    signal contextRequested(int index)

    readonly property Flickable currentFlickable: layoutName === LibraryBrowseScreenModel.Vertical ? verticalGrid
                                                : layoutName === LibraryBrowseScreenModel.Horizontal ? horizontalGrid
                                                : layoutName === LibraryBrowseScreenModel.Grouped ? groupedRows
                                                : layoutName === LibraryBrowseScreenModel.Sections ? sectionsView
                                                : layoutName === LibraryBrowseScreenModel.Songs ? songList : null
    function currentView() {
        switch (layoutName) {
        case LibraryBrowseScreenModel.Vertical: return verticalGrid
        case LibraryBrowseScreenModel.Horizontal: return horizontalGrid
        case LibraryBrowseScreenModel.Grouped: return groupedRows
        case LibraryBrowseScreenModel.Sections: return sectionsView
        case LibraryBrowseScreenModel.Songs: return songList
        case LibraryBrowseScreenModel.Error: return retryButton
        }
        return null
    }
    LibraryBodyPlacement {
        id: placement
        tv: body.isTV
    }
    // Carries out the placement's move on `view`.
    function carryOut(view, move) {
        if (!view || !move.act)
            return
        if (move.scroll)
            view.positionViewAtIndex(move.index, GridView.Beginning)
        if (move.index >= 0)
            view.currentIndex = move.index
        if (move.focus)
            view.forceActiveFocus()
    }
    function moveCurrent(request, index) {
        const view = currentView()
        if (!view)
            return
        const cards = view === retryButton ? 0 : view.count
        carryOut(view, placement.moveFor(request, layoutName, cards, view === retryButton ? -1 : view.currentIndex, index))
    }
    function focusFirst() { moveCurrent(LibraryBodyPlacement.FirstFocus, -1) }
    // Back to the start (the quick return): the first card takes the focus.
    function returnToStart() { moveCurrent(LibraryBodyPlacement.ReturnToStart, -1) }
    function showIndex(index) { moveCurrent(LibraryBodyPlacement.ShowIndex, index) }
    Connections {
        target: body.screenModel ? body.screenModel.grids : null
        function onUpRequested() { body.upRequested() }
        function onSectionCardRequested(section, position) { sectionsView.focusCard(section, position) }
    }
    function open(index) {
        const location = body.screenModel.locationOf(index)
        if (location.length > 0)
            body.screenModel.watchOpened(AppRouter.push(location))
    }

    SkeletonLibraryGrid {
        objectName: "libraryLoading"
        anchors.fill: parent
        visible: body.layoutName === LibraryBrowseScreenModel.Loading
        cardWidth: body.screenModel ? body.screenModel.grids.cardWidth : NaN
        aspectRatio: body.screenModel ? body.screenModel.grids.baseRatio : 2 / 3
        itemCount: 20
        songs: body.viewModel ? body.viewModel.libraryKind.isSongsBrowse : false
        horizontal: body.viewModel ? body.viewModel.display.scrollDirection === LibraryDisplayChoices.Horizontal : false
    }

    Column {
        objectName: "libraryError"
        anchors.centerIn: parent
        visible: body.layoutName === LibraryBrowseScreenModel.Error
        spacing: 16
        width: Math.min(body.width - 48, 640)
        Text {
            objectName: "libraryErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: body.viewModel && body.viewModel.libraryKind.isBookLibrary ? "#F4E6D5" : "white"
            font.pixelSize: 18
            text: !body.viewModel ? "" : body.viewModel.isNetworkError ? L10n.tr.unableToConnectToServer
                                                                       : body.viewModel.errorText
        }
        FocusableButton {
            id: retryButton
            objectName: "libraryRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            height: 44
            padding: 10
            pressAction: function() { body.screenModel.retry() }
            Keys.onUpPressed: body.upRequested()
            Rectangle {
                anchors.fill: parent
                radius: Theme.radius(22)
                color: Theme.colors.accent
            }
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: L10n.tr.retry
                color: Theme.colors.onAccent
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
        }
    }

    Text {
        objectName: "libraryEmpty"
        anchors.centerIn: parent
        visible: body.layoutName === LibraryBrowseScreenModel.Empty
        textFormat: Text.PlainText
        text: L10n.tr.noItemsFound
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 18
    }

    // ---- vertical grid, with category tabs while grouping ----
    ListView {
        id: tabs
        objectName: "libraryCategoryTabs"
        visible: body.layoutName === LibraryBrowseScreenModel.Vertical && body.screenModel.showsTabs
        x: body.compact ? 16 : 60
        width: body.width - 2 * x
        height: visible ? 48 : 0
        orientation: ListView.Horizontal
        spacing: 8
        topMargin: 6
        bottomMargin: 6
        clip: true
        model: body.screenModel ? body.screenModel.categories : null
        keyNavigationEnabled: true
        highlightRangeMode: ListView.ApplyRange
        preferredHighlightBegin: width / 2 - 60
        preferredHighlightEnd: width / 2 + 60
        delegate: FocusableWrapper {
            id: chip
            required property string name
            required property int count
            required property bool selected
            required property int index
            objectName: "libraryCategory_" + index
            height: 36
            width: chipText.implicitWidth + 28
            borderRadius: 16
            disableScale: true
            focus: ListView.isCurrentItem
            tapAction: function() { body.screenModel.selectCategory(chip.name) }
            upAction: function() { body.upRequested() }
            downAction: function() { verticalGrid.forceActiveFocus() }
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: chip.selected ? Theme.withOpacity(Theme.colors.accent, chip.activeFocus ? 1 : 0.65)
                                     : Qt.rgba(1, 1, 1, chip.activeFocus ? 0.28 : 0.08)
                border.width: chip.activeFocus ? 2.5 : 1.5
                border.color: chip.activeFocus ? "white" : chip.selected ? Theme.colors.accent : "transparent"
            }
            Text {
                id: chipText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: chip.name + " (" + chip.count + ")"
                color: "white"
                font.pixelSize: 13
                font.bold: chip.selected || chip.activeFocus
            }
        }
    }

    // The grid's columns start after the side padding, but its cards' focus
    // look reaches into that padding: the clip is the body's full width.
    Item {
        id: verticalClip
        visible: body.layoutName === LibraryBrowseScreenModel.Vertical
        y: tabs.height
        width: body.width
        height: body.height - y
        clip: true
        GridView {
            id: verticalGrid
            objectName: "libraryVerticalGrid"
            // Follows the card size, the subtitles and the window.
            readonly property var geometry: body.screenModel
                ? (body.screenModel.grids.cardWidth, body.screenModel.grids.hasSubtitles,
                   body.screenModel.grids.verticalGeometry(body.width, body.compact, body.isTV))
                : ({})
            readonly property int columns: geometry.columns || 1
            // Read by every card the grid creates: a plain number, not the map.
            readonly property real gap: geometry.gap || 0
            visible: body.layoutName === LibraryBrowseScreenModel.Vertical
            // At the side padding of the reading start (mirrored, the
            // trailing gap lies at the left).
            anchors.left: parent.left
            anchors.leftMargin: geometry.sidePadding || 0
            // The trailing gap and half a pixel: the columns laid out in C++ always fit.
            width: body.width - 2 * (geometry.sidePadding || 0) + (geometry.gap || 0) + 0.5
            height: parent.height
            topMargin: geometry.leadingPadding || 0
            bottomMargin: Math.max(16, geometry.headroom || 0)
            cellWidth: (geometry.cellWidth || 100) + (geometry.gap || 0)
            cellHeight: (geometry.cellHeight || 100) + (geometry.rowSpacing || 0)
            cacheBuffer: cellHeight
            keyNavigationEnabled: true
            highlightMoveDuration: 160
            highlightRangeMode: GridView.NoHighlightRange
            model: body.layoutName === LibraryBrowseScreenModel.Vertical ? body.cards : null
            Keys.priority: Keys.AfterItem
            Keys.onUpPressed: event => {
                if (tabs.visible) tabs.forceActiveFocus()
                else body.upRequested()
            }
            function checkEnd() { if (visible && body && body.screenModel) body.screenModel.scrolledTo(contentY + topMargin, contentHeight, height) }
            onContentYChanged: checkEnd()
            onContentHeightChanged: Qt.callLater(verticalGrid.checkEnd)
            delegate: libraryCard
            footer: loadingFooter
        }
    }

    // While a further page loads: the ring with 24 pixels above and below
    // (left and right in the horizontal grid); nothing otherwise.
    Component {
        id: loadingFooter
        Item {
            objectName: "libraryLoadingFooter"
            readonly property Item view: GridView.view || ListView.view
            readonly property bool across: view === horizontalGrid
            width: across ? (body.loadingMore ? ring.width + 48 : 0)
                          : (view ? view.width - (view === verticalGrid ? verticalGrid.gap : 0) : 0)
            height: across ? horizontalGrid.height : (body.loadingMore ? ring.height + 48 : 0)
            BusyIndicatorRing { id: ring; anchors.centerIn: parent; visible: body.loadingMore }
        }
    }

    // ---- horizontal grid ----
    // Pointer layouts (not phone, not TV): two arrows above the horizontal
    // grid move it by 480 pixels; they never take the focus.
    Row {
        id: arrows
        objectName: "libraryHorizontalArrows"
        readonly property bool shown: body.viewModel && body.viewModel.state === LibraryBrowseViewModel.Ready && !body.isTV
                                      && !FocusEnvironment.isPhone && body.viewModel.display.scrollDirection === LibraryDisplayChoices.Horizontal
                                      && !body.viewModel.libraryKind.isSongsBrowse && !body.viewModel.isGrouping
        visible: shown
        height: shown ? 32 : 0
        anchors.right: parent.right
        anchors.rightMargin: 60
        spacing: 4
        function nudge(delta) {
            const g = horizontalGrid
            nudgeAnimation.to = body.screenModel.grids.nudgeScroll(g.contentX, delta, g.originX, g.leftMargin, g.contentWidth,
                                                             g.rightMargin, g.width)
            nudgeAnimation.restart()
        }
        Repeater {
            model: [{ icon: "chevron_left", delta: -480 }, { icon: "chevron_right", delta: 480 }]
            delegate: Item {
                required property var modelData
                objectName: "libraryArrow_" + (modelData.delta < 0 ? "left" : "right")
                width: 32
                height: 32
                SfSymbol {
                    anchors.centerIn: parent
                    icon: parent.modelData.icon
                    size: 24
                    color: arrowMouse.containsMouse ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.8)
                }
                MouseArea {
                    id: arrowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: arrows.nudge(parent.modelData.delta)
                }
            }
        }
        NumberAnimation {
            id: nudgeAnimation
            target: horizontalGrid
            property: "contentX"
            duration: 300
            easing.type: Easing.InOutQuad
        }
    }

    GridView {
        id: horizontalGrid
        objectName: "libraryHorizontalGrid"
        readonly property var geometry: body.screenModel
            ? (body.screenModel.grids.cardWidth, body.screenModel.grids.hasSubtitles,
               body.screenModel.grids.horizontalGeometry(body.height - arrows.height, body.compact, body.isTV))
            : ({})
        readonly property int rows: geometry.rows || 1
        readonly property real gap: geometry.gap || 0
        visible: body.layoutName === LibraryBrowseScreenModel.Horizontal
        flow: GridView.FlowTopToBottom
        y: arrows.height
        width: body.width
        height: body.height - y
        clip: true
        leftMargin: geometry.sidePadding || 0
        rightMargin: geometry.sidePadding || 0
        topMargin: geometry.crossPadding || 0
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: (geometry.cellWidth || 100) + (geometry.gap || 0)
        cellHeight: (geometry.cellHeight || 100) + (geometry.gap || 0)
        cacheBuffer: cellWidth
        keyNavigationEnabled: true
        model: body.layoutName === LibraryBrowseScreenModel.Horizontal ? body.cards : null
        Keys.priority: Keys.AfterItem
        Keys.onUpPressed: body.upRequested()
        Keys.onRightPressed: event => {
            const more = body.viewModel && (body.viewModel.hasMore || body.viewModel.isLoadingMore)
            if (more)
                body.screenModel.loadMore()
        }
        function checkEnd() { if (visible && body && body.screenModel) body.screenModel.scrolledTo(contentX + leftMargin, contentWidth, width) }
        onContentXChanged: checkEnd()
        onContentWidthChanged: Qt.callLater(horizontalGrid.checkEnd)
        delegate: libraryCard
        footer: loadingFooter
    }

    // The card is the cell itself (the grids lay out the cells; the card
    // fills its cell's width less the gap): one item fewer per cell.
    Component {
        id: libraryCard
        MediaCard {
            id: card
            required property int index
            required property var model
            readonly property var view: GridView.view
            readonly property bool horizontal: view === horizontalGrid
            objectName: "libraryCard_" + index
            focus: GridView.isCurrentItem
            cardWidth: view.cellWidth - (horizontal ? horizontalGrid.gap : verticalGrid.gap)
            // Right to left a cell's card stands at its right, the gap after
            // it at its left, as left to right mirrored.
            transform: Translate { x: !card.horizontal && card.LayoutMirroring.enabled ? verticalGrid.gap : 0 }
            aspectRatio: model.aspectRatio
            title: model.title
            subtitle: model.subtitle.length > 0 ? model.subtitle : (body.screenModel.grids.hasSubtitles ? "" : undefined)
            imageUrl: model.imageUrl
            itemType: model.itemType
            isFavorite: model.isFavorite
            isPlayed: model.isPlayed
            unplayedCount: model.unplayedCount >= 0 ? model.unplayedCount : undefined
            playedPercentage: model.progress >= 0 ? model.progress : undefined
            tapAction: function() { body.open(card.index) }
            longPressAction: function() { body.contextRequested(card.index) }
            focusAction: function() {
                card.view.currentIndex = card.index
                body.screenModel.cardFocused(card.index)
            }
            hoverStartAction: body.compact ? null : function() { body.screenModel.cardHovered(card.index, true) }
            hoverEndAction: body.compact ? null : function() { body.screenModel.cardHovered(card.index, false) }
            keyHandler: function(event, released) {
                if (released || card.horizontal)
                    return false
                return body.screenModel.grids.gridKey(event.key, card.index, verticalGrid.columns, verticalGrid.count, body.isTV)
            }
        }
    }

    // ---- grouped rows ----
    ListView {
        id: groupedRows
        objectName: "libraryGroupedRows"
        readonly property real rowHeight: body.screenModel
            ? (body.screenModel.grids.cardWidth, body.screenModel.grids.hasSubtitles,
               body.screenModel.grids.groupedRowHeight(body.compact, body.isTV))
            : 200
        readonly property real cardWidth: body.screenModel ? body.screenModel.grids.cardWidth * 0.88 : 120
        readonly property real side: body.compact ? 16 : 60
        visible: body.layoutName === LibraryBrowseScreenModel.Grouped
        anchors.fill: parent
        clip: true
        topMargin: side
        bottomMargin: side
        keyNavigationEnabled: true
        model: body.layoutName === LibraryBrowseScreenModel.Grouped && body.screenModel ? body.screenModel.categories : null
        Keys.priority: Keys.AfterItem
        Keys.onUpPressed: body.upRequested()
        delegate: FocusScope {
            id: row
            required property string name
            required property int count
            required property int firstIndex
            required property int index
            width: groupedRows.width
            height: 12 + 26 + 8 + groupedRows.rowHeight
            focus: ListView.isCurrentItem
            Row {
                x: groupedRows.side
                y: 12
                spacing: 8
                Text { textFormat: Text.PlainText; text: row.name; color: "white"; font.pixelSize: 18; font.bold: true }
                Text {
                    anchors.baseline: parent.children[0].baseline
                    textFormat: Text.PlainText
                    text: "(" + row.count + ")"
                    color: Qt.rgba(1, 1, 1, 0.5)
                    font.pixelSize: 14
                }
            }
            ListView {
                id: rowList
                objectName: "libraryGroupedRow_" + row.index
                y: 46
                width: parent.width
                height: groupedRows.rowHeight
                orientation: ListView.Horizontal
                leftMargin: groupedRows.side
                rightMargin: groupedRows.side
                spacing: 12
                clip: true
                focus: true
                keyNavigationEnabled: true
                highlightMoveDuration: 160
                model: row.count
                delegate: MediaCard {
                    id: rowCard
                    required property int index
                    readonly property int cardIndex: row.firstIndex + index
                    readonly property var data: body.cards ? body.cards.get(cardIndex) : ({})
                    objectName: "libraryCard_" + cardIndex
                    focus: ListView.isCurrentItem
                    cardWidth: groupedRows.cardWidth
                    aspectRatio: data.aspectRatio || 2 / 3
                    title: data.title || ""
                    subtitle: data.subtitle ? data.subtitle : undefined
                    imageUrl: data.imageUrl || ""
                    itemType: data.itemType || ""
                    isFavorite: data.isFavorite || false
                    isPlayed: data.isPlayed || false
                    tapAction: function() { body.open(rowCard.cardIndex) }
                    longPressAction: function() { body.contextRequested(rowCard.cardIndex) }
                    focusAction: function() {
                        rowList.currentIndex = rowCard.index
                        groupedRows.currentIndex = row.index
                        body.screenModel.cardFocused(rowCard.cardIndex)
                    }
                    keyHandler: function(event, released) {
                        return !released && body.screenModel.grids.groupedRowKey(event.key, rowCard.index, row.count, body.isTV)
                    }
                }
            }
        }
    }

    // ---- playlists in sections by category ----
    ListView {
        id: sectionsView
        objectName: "librarySections"
        readonly property var geometry: body.screenModel
            ? (body.screenModel.grids.cardWidth, body.screenModel.grids.hasSubtitles,
               body.screenModel.grids.verticalGeometry(body.width, body.compact, body.isTV))
            : ({})
        readonly property int columns: geometry.columns || 1
        // Read by every card of the sections: a plain number, not the map.
        readonly property real gap: geometry.gap || 0
        readonly property real cellW: (geometry.cellWidth || 100) + gap
        readonly property real cellH: (geometry.cellHeight || 100) + (geometry.rowSpacing || 0)
        visible: body.layoutName === LibraryBrowseScreenModel.Sections
        anchors.fill: parent
        clip: true
        model: body.layoutName === LibraryBrowseScreenModel.Sections && body.screenModel ? body.screenModel.categories : null
        // Focus the card at `position` (clamped) of section `section`.
        function focusCard(section, position) {
            if (section < 0 || section >= count)
                return false
            currentIndex = section
            const holder = itemAtIndex(section)
            if (!holder)
                return false
            holder.focusPosition(position)
            return true
        }
        // Keeps a focused card and 52 pixels below it in view.
        function reveal(card) {
            contentY = body.screenModel.grids.revealScroll(card.mapToItem(contentItem, 0, 0).y, card.height, contentY, height, originY)
        }
        delegate: FocusScope {
            id: section
            required property string label
            required property int count
            required property int firstIndex
            required property int index
            readonly property real side: sectionsView.geometry.sidePadding || 0
            readonly property int rowCount: Math.ceil(count / sectionsView.columns)
            width: sectionsView.width
            height: heading.height + sectionGrid.height
            focus: ListView.isCurrentItem
            function focusPosition(position) {
                body.carryOut(sectionGrid, placement.sectionMoveFor(section.index, sectionsView.count, position, count))
            }
            // At the reading side's start, over the section's first card.
            Text {
                id: heading
                objectName: "librarySectionHeading_" + section.index
                anchors { left: parent.left; right: parent.right; leftMargin: section.side; rightMargin: section.side }
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                topPadding: 16
                bottomPadding: 8
                textFormat: Text.PlainText
                text: section.label
                color: Theme.colors.onSurface
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            GridView {
                id: sectionGrid
                objectName: "librarySection_" + section.index
                y: heading.height
                x: section.side
                width: sectionsView.width - 2 * x + sectionsView.gap + 0.5
                topMargin: sectionsView.geometry.leadingPadding || 0
                bottomMargin: 16
                height: topMargin + bottomMargin + section.rowCount * sectionsView.cellH
                interactive: false
                focus: true
                keyNavigationEnabled: true
                cellWidth: sectionsView.cellW
                cellHeight: sectionsView.cellH
                model: section.count
                delegate: FocusScope {
                    id: sectionCell
                    required property int index
                    readonly property int cardIndex: section.firstIndex + index
                    readonly property var row: body.cards ? body.cards.get(cardIndex) : ({})
                    width: sectionGrid.cellWidth
                    height: sectionGrid.cellHeight
                    focus: GridView.isCurrentItem
                    MediaCard {
                        objectName: "libraryCard_" + sectionCell.cardIndex
                        focus: true
                        cardWidth: sectionCell.width - sectionsView.gap
                        aspectRatio: sectionCell.row.aspectRatio || 1
                        title: sectionCell.row.title || ""
                        subtitle: sectionCell.row.subtitle ? sectionCell.row.subtitle
                                                            : (body.screenModel.grids.hasSubtitles ? "" : undefined)
                        imageUrl: sectionCell.row.imageUrl || ""
                        itemType: sectionCell.row.itemType || ""
                        isFavorite: sectionCell.row.isFavorite || false
                        isPlayed: sectionCell.row.isPlayed || false
                        tapAction: function() { body.open(sectionCell.cardIndex) }
                        longPressAction: function() { body.contextRequested(sectionCell.cardIndex) }
                        focusAction: function() {
                            sectionGrid.currentIndex = sectionCell.index
                            sectionsView.currentIndex = section.index
                            body.screenModel.cardFocused(sectionCell.cardIndex)
                            sectionsView.reveal(sectionCell)
                        }
                        hoverStartAction: body.compact ? null : function() { body.screenModel.cardHovered(sectionCell.cardIndex, true) }
                        hoverEndAction: body.compact ? null : function() { body.screenModel.cardHovered(sectionCell.cardIndex, false) }
                        // Up and Down cross into the neighbouring sections at the same column.
                        keyHandler: function(event, released) {
                            return !released && body.screenModel.grids.sectionKey(event.key, section.index, sectionCell.index,
                                                                            sectionsView.columns)
                        }
                    }
                }
            }
        }
        footer: loadingFooter
    }

    // ---- songs ----
    ListView {
        id: songList
        objectName: "librarySongList"
        visible: body.layoutName === LibraryBrowseScreenModel.Songs
        anchors.fill: parent
        leftMargin: body.compact ? 16 : 60
        rightMargin: leftMargin
        topMargin: 8
        bottomMargin: 32
        clip: true
        keyNavigationEnabled: true
        model: body.layoutName === LibraryBrowseScreenModel.Songs ? body.cards : null
        function checkEnd() { if (visible && body && body.screenModel) body.screenModel.scrolledTo(contentY + topMargin, contentHeight, height) }
        onContentYChanged: checkEnd()
        onContentHeightChanged: Qt.callLater(songList.checkEnd)
        // The row's text and actions come from the track row; the first row's
        // Up leads to the toolbar.
        delegate: TrackTile {
            id: song
            required index
            required property string itemId
            required property string trackNumber
            required property string trackTitle
            required property string trackSubtitle
            objectName: "song-track-" + itemId
            width: songList.width - songList.leftMargin - songList.rightMargin
            focus: ListView.isCurrentItem
            number: trackNumber
            title: trackTitle
            subtitle: trackSubtitle
            position: index + 1
            count: songList.count
            upAction: index === 0 ? function() { body.upRequested() } : null
            focusAction: function() {
                songList.currentIndex = song.index
                body.screenModel.cardFocused(song.index)
            }
            tapAction: function() { body.screenModel.playFrom(song.index) }
            // Held select, the menu key, a long press or a right click: the song's sheet.
            onActionsRequested: songSheet.showTrack(song.index)
        }
    }
    TrackActionSheet {
        id: songSheet
        screenModel: body.screenModel
    }
}
