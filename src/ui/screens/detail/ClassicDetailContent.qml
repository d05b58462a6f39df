import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n
import QtQml.Models

// The classic detail layout: the backdrop, then one scrolling column of the
// header, the action row and the page's sections. On TV the sections form
// one vertical chain (ClassicDetailPage says where Up and Down lead); a
// section reached from the action row sits at 42 % of the view, one reached
// from another section at 20 %, and a row is always entered at its first card.
//
// ClassicSectionBuilder says when each section's body is built.
FocusScope {
    id: root
    objectName: "classicDetailContent"
    property ItemDetailScreenModel screenModel: null
    property ItemDetailViewModel viewModel: null
    property bool compact: false
    property bool tv: false
    // The page's route is the one shown.
    property bool routeActive: true
    readonly property alias page: pageModel
    // The page's action row: an album or playlist has one of its own. Only
    // the row the page shows is built, and the header only where it shows.
    readonly property Item actionRow: actionsLoader.item
    readonly property bool albumPage: pageModel.pageKind === ClassicDetailPage.Album
    readonly property Item activeRow: albumPage ? albumActionsLoader.item : actionsLoader.item
    readonly property real inset: compact ? 16 : 48
    // A person's page in the desktop detail layout: the fixed profile panel
    // at the left, the page beside it.
    readonly property bool personPanel: pageModel.pageKind === ClassicDetailPage.Person
                                        && pageModel.desktopLayoutFor(Theme.isPhoneLayout, width, height)
    property var contextItem: ({})
    property Item contextReturn: null

    ClassicDetailPage {
        id: pageModel
        viewModel: root.viewModel
        compact: root.compact
        tv: root.tv
        scale: root.screenModel ? root.screenModel.uiScale : 1
        seerrLabel: root.screenModel ? root.screenModel.seerrLabel : ""
        movieDatabaseImageRoot: root.screenModel ? root.screenModel.movieDatabaseImageRoot : ""
    }

    ClassicDetailPlacement {
        id: placement
        page: pageModel
        screenModel: root.screenModel
        routeActive: root.routeActive
    }

    DetailBackdrop {
        anchors.fill: parent
        visible: !!root.screenModel && root.screenModel.backdropEnabled
        url: root.screenModel ? root.screenModel.backdropUrl : ""
        blurSigma: root.screenModel ? root.screenModel.blurSigma : 0
    }

    // ---- section bodies --------------------------------------------------
    ClassicSectionBuilder {
        id: builder
        column: column
        viewBottom: flick.contentY + flick.height
    }

    // ---- focus chain ---------------------------------------------------
    function sectionAt(i) { return i >= 0 && i < sections.count ? sections.itemAt(i) : null }
    function scrollTo(y) {
        root.keptInView = null
        root.scrollToOffset(y)
    }
    function scrollToOffset(y) {
        const target = pageModel.scrollTarget(y, 0, flick.height, flick.contentHeight)
        if (Math.abs(target - flick.contentY) < 1)
            return
        scrollAnimation.stop()
        scrollAnimation.to = target
        scrollAnimation.start()
    }
    // The section or card the keys moved to stays in view while the column
    // places it: the column lays its sections out at a frame, which on a slow
    // machine comes after the key, and the scroll aimed at their old places
    // (the page stayed at its top with the focus on a section below it).
    property Item keptInView: null
    property real keptAlignment: 0
    function ensureVisible(item, alignment) {
        root.keptInView = item
        root.keptAlignment = alignment
        root.scrollToOffset(item.mapToItem(column, 0, 0).y - alignment * flick.height)
    }
    function keepInView() {
        if (root.keptInView)
            root.scrollToOffset(root.keptInView.mapToItem(column, 0, 0).y - root.keptAlignment * flick.height)
    }
    // Carries out a move of the placement asked from the section at `from`;
    // true when the key or request was used.
    function carryOut(move, from, retried) {
        if (move.resetFrom && sectionAt(from))
            sectionAt(from).reset()
        if (move.scrollTop)
            scrollTo(0)
        switch (move.target) {
        case ClassicDetailPlacement.ActionRow:
            if (root.activeRow && root.activeRow.primary)
                root.activeRow.primary.forceActiveFocus()
            return true
        case ClassicDetailPlacement.NavigationBar:
            return NavigationChrome.focusNavbar() || move.used
        case ClassicDetailPlacement.Section: {
            const target = sectionAt(move.section)
            if (!target)
                return move.used
            if (move.waitsForLayout && target.height <= 0 && !retried) {
                Qt.callLater(() => root.carryOut(move, from, true))
                return move.used
            }
            target.enter()
            ensureVisible(target, move.alignment)
            return true
        }
        }
        return move.used
    }
    // Asks the placement for `request` from the section at `index` and carries it out.
    function go(request, index) {
        const fromActionRow = !!root.activeRow && root.activeRow.activeFocus
        return carryOut(placement.moveFor(request, index === undefined ? -1 : index, fromActionRow), index)
    }
    function openContextMenu(sectionId, cardIndex) {
        const item = pageModel.contextItem(sectionId, cardIndex)
        if (!item.id)
            return
        contextReturn = root.Window.activeFocusItem
        contextItem = item
        menuLayer.active = true
        menuLayer.visible = true
        menuLayer.item.menu.forceActiveFocus()
    }
    // A dragged entry lands where it was dropped and keeps the focus there.
    function dropTrack(from, dropIndex) {
        pageModel.dropTrack(from, dropIndex)
        Qt.callLater(() => root.focusTrackRow(placement.droppedRowFor(from, dropIndex)))
    }
    // The moved entry keeps the focus in its new place.
    function moveTrack(from, to) {
        pageModel.moveTrack(from, to)
        Qt.callLater(() => root.focusTrackRow(to))
    }
    // A track's sheet: Play, the queue, the playlist's edits, the favourite.
    function openTrackMenu(index) {
        dialogs.active = true
        dialogs.item.trackSheet.showTrack(index)
    }
    // The track list's body, once built: rows are focused through it.
    property Item trackListBody: null
    function focusTrackRow(i) {
        if (!root.trackListBody)
            return
        const row = placement.trackRowFor(i, pageModel.tracks.count)
        if (row < 0)
            root.go(ClassicDetailPlacement.Primary)
        else
            root.trackListBody.focusRow(row)
    }
    function openRename() {
        dialogs.active = true
        dialogs.item.rename.open()
    }
    function openDisplayOptions() {
        dialogs.active = true
        dialogs.item.display.open()
    }
    // The menu gives way to the confirmation, which hands the focus back to
    // the card when it closes.
    function confirmCollectionRemoval() {
        const item = contextItem
        closeContextMenu()
        dialogs.active = true
        dialogs.item.removal.itemId = item.id
        dialogs.item.removal.itemName = item.name || ""
        dialogs.item.removal.open()
    }
    function closeContextMenu() {
        menuLayer.visible = false
        if (contextReturn)
            contextReturn.forceActiveFocus()
    }

    // The bodies of the sections, one component for each kind: a section
    // makes its body from the one its kind needs (see ClassicSectionFrame).
    ClassicSectionBodies {
        id: sectionBodies
        titleFont.pixelSize: root.compact ? 17 : (Theme.text.titleLarge.size || 22)
        titleFont.bold: true
        titleColor: Theme.isNeonPulse ? Theme.colors.accent : "white"
        row: Component {
            DetailCardRow {
                required property ClassicSectionFrame section
                width: section.width
                focus: true
                kind: section.cardKind
                cards: section.cards
                compact: root.compact
                uiScale: pageModel.scale
                tv: root.tv
                keyHandler: (cardIndex, event) => root.carryOut(placement.rowKeyFor(section.index, cardIndex, count, event), section.index)
                chapterAction: (startMs) => { if (root.screenModel) root.screenModel.playFromChapter(startMs) }
                contextAction: !section.cardMenus ? null : (cardIndex) => root.openContextMenu(section.sectionId, cardIndex)
                focusedAction: (itemId) => { if (root.screenModel) root.screenModel.backdropItemFocused(itemId) }
            }
        }
        metadata: Component {
            DetailMetadataSection {
                required property ClassicSectionFrame section
                width: section.width
                focus: true
                groups: pageModel.metadataGroups
                compact: root.compact
                focusUp: () => root.go(ClassicDetailPlacement.Up, section.index)
                focusDown: () => root.go(ClassicDetailPlacement.Down, section.index)
            }
        }
        nextUp: Component {
            DetailEpisodeCard {
                required property ClassicSectionFrame section
                readonly property var card: section.cards.get(0)
                objectName: "detailNextUpCard"
                width: section.width
                focus: true
                nextUp: true
                compact: root.compact
                uiScale: pageModel.scale
                title: card.title || ""
                runtime: card.runtime || ""
                overview: card.overview || ""
                imageUrl: card.imageUrl || ""
                route: card.route || ""
                playedPercentage: card.playedPercentage || 0
                keyHandler: (event) => root.carryOut(placement.nextUpKeyFor(section.index, event), section.index)
                onActiveFocusChanged: if (activeFocus && root.screenModel && card.itemId) root.screenModel.backdropItemFocused(card.itemId)
            }
        }
        episodeList: Component {
            FocusScope {
                id: list
                required property ClassicSectionFrame section
                width: section.width
                height: episodes.height
                focus: true
                function enterFirst() {
                    const first = episodeCards.itemAt(0)
                    if (first)
                        first.forceActiveFocus()
                }
                Column {
                    id: episodes
                    width: parent.width
                    spacing: 8
                    Repeater {
                        id: episodeCards
                        model: section.cards
                        delegate: DetailEpisodeCard {
                            required property int index
                            required property var model
                            objectName: "detailEpisode_" + index
                            width: episodes.width
                            focus: index === 0
                            compact: root.compact
                            uiScale: pageModel.scale
                            title: model.title
                            runtime: model.runtime
                            overview: model.overview
                            imageUrl: model.imageUrl
                            route: model.route
                            played: model.played
                            playedPercentage: model.playedPercentage
                            current: model.current
                            longPressAction: () => root.openContextMenu(section.sectionId, index)
                            keyHandler: (event) => {
                                const move = pageModel.episodeKey(event, index, episodeCards.count)
                                if (move === ClassicDetailPage.NextCard || move === ClassicDetailPage.PreviousCard) {
                                    episodeCards.itemAt(move === ClassicDetailPage.NextCard ? index + 1 : index - 1).forceActiveFocus()
                                    return true
                                }
                                if (move === ClassicDetailPage.NeighbourUp || move === ClassicDetailPage.NeighbourDown) {
                                    root.go(move === ClassicDetailPage.NeighbourDown ? ClassicDetailPlacement.NeighbourDown : ClassicDetailPlacement.NeighbourUp, section.index)
                                    return true
                                }
                                return false
                            }
                            onActiveFocusChanged: if (activeFocus) {
                                root.ensureVisible(this, 0.3)
                                if (root.screenModel)
                                    root.screenModel.backdropItemFocused(model.itemId)
                            }
                        }
                    }
                }
            }
        }
        seerrTags: Component {
            SeerrItemChips {
                required property ClassicSectionFrame section
                width: section.width
                focus: true
                tags: pageModel.seerrTags
                focusUp: () => root.go(ClassicDetailPlacement.Up, section.index)
                focusDown: () => root.go(ClassicDetailPlacement.Down, section.index)
            }
        }
        seerrStats: Component {
            SeerrStatsCard {
                required property ClassicSectionFrame section
                width: section.width
                compact: root.compact
                status: pageModel.seerrStatus
                facts: pageModel.seerrFacts
            }
        }
        seerrCollection: Component {
            SeerrCollectionBanner {
                required property ClassicSectionFrame section
                width: section.width
                focus: true
                compact: root.compact
                name: pageModel.seerrCollectionName
                imageUrl: pageModel.seerrCollectionImageUrl
                route: pageModel.seerrCollectionRoute
                focusUp: () => root.go(ClassicDetailPlacement.Up, section.index)
            }
        }
        tracks: Component {
            FocusScope {
                id: trackList
                objectName: "detailTrackList"
                required property ClassicSectionFrame section
                width: section.width
                height: trackList.slotTop(trackList.rowCount)
                focus: true
                Component.onCompleted: {
                    root.trackListBody = trackList
                    // The column places the sections after they are made:
                    // the rows wait for the list's place in the page, so the
                    // first frame builds only those it shows.
                    Qt.callLater(trackList.placeInPage)
                }
                // Every track has its place, from its index and the disc
                // headers above it; a track's row is built once it comes near
                // the page's visible part, or when the focus asks for it, and
                // kept. No object stands for a track whose row is not built:
                // the page opens with the rows it shows.
                property real pageTop: 0
                property bool placed: false
                // The view and, once the page has shown, 320 beyond each
                // edge, as a list view's cache.
                property real cacheMargin: 0
                readonly property real viewTop: flick.contentY - pageTop - cacheMargin
                readonly property real viewBottom: flick.contentY - pageTop + flick.height + cacheMargin
                Connections {
                    target: trackList.Window.window
                    enabled: trackList.placed && trackList.cacheMargin === 0
                    function onFrameSwapped() { trackList.cacheMargin = 320 }
                }
                // The tracks near the view, told by their index (disc
                // headers are few, and the margins cover them); none before
                // the list is placed.
                readonly property int nearFirst: Math.max(0, Math.floor(viewTop / 56))
                readonly property int nearLast: placed ? Math.min(rowCount, Math.ceil(viewBottom / 56)) - 1 : -1
                onNearFirstChanged: buildNear()
                onNearLastChanged: buildNear()
                // Builds the rows of the tracks near the view; a row once
                // built is kept.
                function buildNear() {
                    const last = Math.min(trackList.nearLast, trackList.rowCount - 1)
                    if (last >= trackList.nearFirst)
                        trackModel.items.addGroups(trackList.nearFirst, last - trackList.nearFirst + 1, "built")
                }
                // The tracks (built rows or not).
                readonly property int rowCount: trackModel.items.count
                Connections {
                    target: trackModel.items
                    function onChanged() { trackList.buildNear() }
                }
                TextMetrics {
                    id: discMetrics
                    text: "Disc 1"
                    font.pixelSize: Theme.text.titleSmall.size || 14
                    font.weight: Font.DemiBold
                }
                // Where track i's place starts: its disc header, when it
                // has one, then its row.
                readonly property var discStarts: pageModel.trackDiscStarts
                function slotTop(i) {
                    let top = i * 56
                    for (const start of trackList.discStarts) {
                        if (start >= i)
                            break
                        top += discMetrics.height + 8 + (start === 0 ? 0 : 16)
                    }
                    return top
                }
                function placeInPage() {
                    trackList.pageTop = trackList.mapToItem(column, 0, 0).y
                    trackList.placed = true
                }
                Connections {
                    target: column
                    function onHeightChanged() { trackList.placeInPage() }
                }
                Connections {
                    target: trackList.section
                    function onYChanged() { trackList.placeInPage() }
                }
                function tileAt(i) {
                    if (i < 0 || i >= trackList.rowCount)
                        return null
                    trackModel.items.addGroups(i, 1, "built")
                    for (let k = 0; k < builtRows.count; ++k) {
                        const row = builtRows.itemAt(k)
                        if (row && row.index === i)
                            return row.tile
                    }
                    return null
                }
                function enterFirst() {
                    const first = trackList.tileAt(0)
                    if (first)
                        first.forceActiveFocus()
                }
                function focusRow(i) {
                    const tile = trackList.tileAt(i)
                    if (!tile)
                        return false
                    tile.forceActiveFocus()
                    return true
                }
                // The built rows only: the tracks' model seen through the
                // group of those built.
                DelegateModel {
                    id: trackModel
                    model: pageModel.tracks
                    groups: [DelegateModelGroup { name: "built" }]
                    filterOnGroup: "built"
                    delegate: Column {
                        id: trackRowBody
                        required property var model
                        readonly property int index: DelegateModel.itemsIndex
                        readonly property alias tile: tileItem
                        y: trackList.slotTop(index)
                        width: trackList.width
                        Text {
                            visible: trackRowBody.model.discHeader.length > 0
                            leftPadding: 4
                            topPadding: trackRowBody.index === 0 ? 0 : 16
                            bottomPadding: 8
                            text: trackRowBody.model.discHeader
                            textFormat: Text.PlainText
                            font: discMetrics.font
                            color: Theme.withOpacity("white", 0.85)
                        }
                        TrackTile {
                            id: tileItem
                            objectName: "track-" + trackRowBody.model.entryKey
                            width: trackList.width
                            number: trackRowBody.model.trackNumber
                            title: trackRowBody.model.trackTitle
                            subtitle: trackRowBody.model.trackSubtitle
                            showThumbnail: pageModel.isPlaylist
                            thumbnailUrl: trackRowBody.model.thumbnailUrl
                            thumbnailFitsInside: trackRowBody.model.thumbnailFitsInside
                            played: trackRowBody.model.played
                            playedPercentage: trackRowBody.model.playedPercentage
                            position: trackRowBody.index + 1
                            index: trackRowBody.index
                            count: trackList.rowCount
                            reorderable: pageModel.tracksEditable
                            upAction: trackRowBody.index === 0 ? function() { root.go(ClassicDetailPlacement.Primary) } : null
                            moveUpAction: pageModel.tracksEditable ? function(i) { root.moveTrack(i, i - 1) } : null
                            moveDownAction: pageModel.tracksEditable ? function(i) { root.moveTrack(i, i + 1) } : null
                            tapAction: function() { if (root.screenModel) root.screenModel.playTrack(trackRowBody.index) }
                            focusAction: function() {
                                root.ensureVisible(tileItem, 0.5)
                                if (root.screenModel) root.screenModel.backdropItemFocused(trackRowBody.model.itemId)
                            }
                            showMore: true
                            onActionsRequested: root.openTrackMenu(trackRowBody.index)
                            onDropped: (dropIndex) => root.dropTrack(trackRowBody.index, dropIndex)
                            // What the row leaves to the default movement: Down to the
                            // next row (the last keeps the focus), Up to the one above.
                            keyFallback: function(event) {
                                if (DpadKeys.isDownKey(event.key)) {
                                    if (!trackList.focusRow(trackRowBody.index + 1))
                                        root.go(ClassicDetailPlacement.ChainDown, trackList.section.index)
                                    return true
                                }
                                return DpadKeys.isUpKey(event.key) && trackList.focusRow(trackRowBody.index - 1)
                            }
                        }
                    }
                }
                Repeater {
                    id: builtRows
                    model: trackModel
                }
            }
        }
        overview: Component {
            FocusScope {
                id: overviewBody
                required property ClassicSectionFrame section
                width: section.width
                height: pageModel.pageOverview.length > 0 ? overviewText.height : noOverview.implicitHeight
                focus: true
                function enterFirst() {
                    if (!overviewText.visible)
                        return false
                    overviewText.forceActiveFocus()
                    return true
                }
                ExpandableBiography {
                    id: overviewText
                    objectName: pageModel.pageKind === ClassicDetailPage.Book ? "detailBookOverview" : "detailArtistOverview"
                    width: parent.width
                    visible: pageModel.pageOverview.length > 0
                    focus: visible
                    text: pageModel.pageOverview
                    activeFocusOnTab: visible
                    collapsedLines: root.screenModel ? root.screenModel.collapsedLines : 4
                    fontSize: 14
                    logic.hasUp: true
                    logic.hasDown: pageModel.downOf(overviewBody.section.sectionId).length > 0
                    logic.hasLeft: true
                    Connections {
                        target: overviewText.logic
                        function onUp() { root.go(ClassicDetailPlacement.ChainUp, overviewBody.section.index) }
                        function onDown() { root.go(ClassicDetailPlacement.ChainDown, overviewBody.section.index) }
                        function onLeft() { root.go(ClassicDetailPlacement.Sidebar) }
                        function onNavbarRequested() { root.go(ClassicDetailPlacement.Primary) }
                        function onBackCollapsed() { if (root.screenModel) root.screenModel.noteBackCollapse() }
                    }
                    // Not only while it overflows: the overview is a stop of the chain.
                    Keys.onPressed: event => {
                        if (event.accepted || overviewText.overflows)
                            return
                        if (DpadKeys.isUpKey(event.key)) {
                            root.go(ClassicDetailPlacement.ChainUp, overviewBody.section.index)
                            event.accepted = true
                        } else if (DpadKeys.isDownKey(event.key)) {
                            root.go(ClassicDetailPlacement.ChainDown, overviewBody.section.index)
                            event.accepted = true
                        } else if (DpadKeys.isLeftKey(event.key)) {
                            root.go(ClassicDetailPlacement.Sidebar)
                            event.accepted = true
                        }
                    }
                }
                Text {
                    id: noOverview
                    visible: !overviewText.visible
                    width: parent.width
                    text: L10n.tr.noOverviewAvailable
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: Theme.withOpacity("white", 0.7)
                }
            }
        }
        genres: Component {
            Flow {
                required property ClassicSectionFrame section
                width: section.width
                spacing: 8
                Repeater {
                    model: pageModel.genreChips
                    delegate: Rectangle {
                        required property string modelData
                        width: chipText.implicitWidth + 24
                        height: chipText.implicitHeight + 12
                        radius: height / 2
                        color: Theme.withOpacity("white", 0.08)
                        border.width: 1
                        border.color: Theme.withOpacity("white", 0.16)
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: modelData
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.text.bodySmall.size || 12
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                    }
                }
            }
        }
        photoFacts: Component {
            Flow {
                required property ClassicSectionFrame section
                x: 20
                width: section.width
                spacing: 12
                Repeater {
                    model: pageModel.photoFacts
                    delegate: Rectangle {
                        required property string modelData
                        width: factText.implicitWidth + 8
                        height: factText.implicitHeight + 8
                        color: Theme.withOpacity("white", 0.08)
                        Text {
                            id: factText
                            anchors.centerIn: parent
                            text: modelData
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: Theme.withOpacity("white", 0.7)
                        }
                    }
                }
            }
        }
    }

    // Built on a person's page only.
    Loader {
        id: profilePanel
        objectName: "personProfilePanel"
        // Anchored, so that right to left it stands at the right and the
        // page beside it keeps its width.
        anchors.left: parent.left
        anchors.top: parent.top
        visible: root.personPanel
        width: visible ? 320 : 0
        height: parent.height
        active: pageModel.pageKind === ClassicDetailPage.Person
        sourceComponent: PersonProfilePanel {
            page: pageModel
        }
    }

    // Away from TV a button leads back to the top once the page scrolled
    // away; on TV Back does first, and the page's first control takes the focus.
    QuickReturnWrapper {
        id: quickReturn
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.left: profilePanel.right
        focus: true
        flickable: flick
        ignoreBottomNavInset: true
        routeActive: root.routeActive
        returnFocusItem: root.activeRow ? root.activeRow.primary : null

        Flickable {
            id: flick
            objectName: "detailScroll"
            // The page scrolls to a focused section.
            readonly property bool scrolling: scrollAnimation.running
            // A drag or flick of the user's own leaves the page where it goes.
            onMovementStarted: root.keptInView = null
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            NumberAnimation {
                id: scrollAnimation
                target: flick
                property: "contentY"
                duration: 220
                easing.type: Easing.OutCubic
            }

            Column {
                id: column
                width: flick.width
                onPositioningComplete: {
                    root.keepInView()
                    builder.buildInView()
                }

                Loader {
                    id: headerLoader
                    width: parent.width
                    active: pageModel.showHeader
                    visible: active
                    sourceComponent: DetailHeaderSection {
                        width: parent ? parent.width : 0
                        height: implicitHeight
                        page: pageModel
                        compact: root.compact
                        uiScale: pageModel.scale
                        downloaded: !!root.screenModel && root.screenModel.itemDownloaded
                        collapsedLines: root.screenModel ? root.screenModel.collapsedLines : 4
                        overviewUp: () => root.go(ClassicDetailPlacement.Navbar)
                        overviewDown: () => root.go(ClassicDetailPlacement.Primary)
                        overviewLeft: () => root.go(ClassicDetailPlacement.Sidebar)
                        backCollapsed: () => { if (root.screenModel) root.screenModel.noteBackCollapse() }
                    }
                }

                ClassicPageHeader {
                    id: pageHeader
                    width: parent.width
                    visible: [ClassicDetailPage.Album, ClassicDetailPage.Person, ClassicDetailPage.Artist, ClassicDetailPage.Book].indexOf(pageModel.pageKind) >= 0
                    height: visible ? implicitHeight : 0
                    page: pageModel
                    compact: root.compact
                    uiScale: pageModel.scale
                    headless: root.personPanel
                    collapsedLines: root.screenModel ? root.screenModel.collapsedLines : 4
                    upAction: () => root.go(ClassicDetailPlacement.Navbar)
                    downAction: () => root.go(ClassicDetailPlacement.Primary)
                    leftAction: () => root.go(ClassicDetailPlacement.Sidebar)
                    onRenameRequested: root.openRename()
                    onBackCollapsed: { if (root.screenModel) root.screenModel.noteBackCollapse() }
                }

                Loader {
                    id: albumActionsLoader
                    width: parent.width
                    active: root.albumPage
                    visible: active
                    focus: root.albumPage
                    sourceComponent: AlbumActionRow {
                        objectName: "albumActions"
                        width: parent ? parent.width : 0
                        height: implicitHeight
                        focus: true
                        compact: root.compact
                        screenModel: root.albumPage ? root.screenModel : null
                        focusedAction: () => root.scrollTo(0)
                        // Down reaches the first track; without tracks it goes nowhere.
                        downAction: () => root.go(ClassicDetailPlacement.FirstStop)
                    }
                }

                Loader {
                    id: actionsLoader
                    width: parent.width
                    // Once the page's kind is known (read from the kind itself, so
                    // no binding order builds the row for a moment on an album).
                    active: pageModel.pageKind !== ClassicDetailPage.NoPage && pageModel.pageKind !== ClassicDetailPage.Album
                    visible: active
                    focus: !root.albumPage
                    onLoaded: {
                        if (root.tv)
                            root.setChromePlayButton(item.primary)
                    }
                    sourceComponent: DetailActionRow {
                        objectName: pageModel.pageKind === ClassicDetailPage.Season || pageModel.pageKind === ClassicDetailPage.Photo ? "detailActionButtons" : "detailActions"
                        width: parent ? parent.width : 0
                        height: implicitHeight
                        focus: true
                        compact: root.compact
                        centred: !root.personPanel
                        screenModel: root.screenModel
                        sidebarAction: () => root.go(ClassicDetailPlacement.Sidebar)
                        focusedAction: (overflow) => {
                            if (overflow)
                                Qt.callLater(() => root.scrollTo(pageModel.actionRowScroll(actionsLoader.y, actionsLoader.height, flick.height,
                                                                                           flick.contentHeight)))
                            else
                                root.scrollTo(0)
                        }
                        onDisplayOptionsRequested: root.openDisplayOptions()
                        upAction: () => {
                            if (pageHeader.visible && (pageHeader.focusBiography() || pageHeader.focusLink())) {
                                root.scrollTo(0)
                            } else if (pageModel.overviewFocusable && headerLoader.item && headerLoader.item.overview.overflows) {
                                headerLoader.item.overview.forceActiveFocus()
                                root.scrollTo(0)
                            } else {
                                root.go(ClassicDetailPlacement.Navbar)
                            }
                        }
                        downAction: () => root.go(ClassicDetailPlacement.BelowRow)
                    }
                }

                Repeater {
                    id: sections
                    model: pageModel.sections
                    onItemAdded: builder.sectionAdded()
                    delegate: ClassicSectionFrame {
                        id: section
                        x: root.inset
                        width: column.width - 2 * root.inset
                        bodies: sectionBodies

                        function enter() {
                            builder.buildThrough(index)
                            reset()
                            if (!enterBody())
                                section.forceActiveFocus()
                        }
                    }
                }

                Item { width: 1; height: 48 * pageModel.scale }
            }
        }
    }

    // The context menu of a card, over the page: built when a menu first
    // opens, and kept.
    Loader {
        id: menuLayer
        anchors.fill: parent
        active: false
        visible: false
        sourceComponent: Rectangle {
            readonly property Item menu: contextMenu
            color: "#99000000"
            TapHandler { onTapped: root.closeContextMenu() }
            ItemContextMenu {
                id: contextMenu
                objectName: "detailContextMenu"
                anchors.centerIn: parent
                width: Math.min(360, parent.width)
                height: implicitHeight
                item: root.contextItem
                hasCollectionRemoval: pageModel.collectionRemoval && !!root.contextItem.inCollection
                onCloseRequested: root.closeContextMenu()
                onCollectionRemovalRequested: root.confirmCollectionRemoval()
            }
            BackInterceptor {
                stage: BackInterceptor.Inline
                enabled: menuLayer.visible
                onBackRequested: event => { root.closeContextMenu(); event.accepted = true }
            }
        }
    }

    // The page's dialogs (renaming a playlist, a person's display options,
    // removal from a collection): built when one first opens, and kept.
    Loader {
        id: dialogs
        active: false
        sourceComponent: Item {
            readonly property PlaylistRenameDialog rename: renameDialog
            readonly property PersonDisplaySettingsDialog display: displayDialog
            readonly property CollectionRemovalDialog removal: removalDialog
            readonly property TrackActionSheet trackSheet: trackSheetDialog
            TrackActionSheet {
                id: trackSheetDialog
                screenModel: root.screenModel
                editable: pageModel.tracksEditable
                // The moved or removed row's place keeps the focus once the list changed.
                movedAction: (to) => Qt.callLater(() => root.focusTrackRow(to))
                onClosed: {
                    const index = sheet.lastIndex
                    Qt.callLater(() => {
                        const focused = root.Window.window ? root.Window.window.activeFocusItem : null
                        if (!focused || focused === root.Window.window.contentItem)
                            root.focusTrackRow(index)
                    })
                }
            }
            PersonDisplaySettingsDialog {
                id: displayDialog
                viewModel: root.viewModel
            }
            PlaylistRenameDialog {
                id: renameDialog
                currentName: pageModel.hero.title
                onAccepted: (name) => pageModel.renamePlaylist(name)
            }
            CollectionRemovalDialog {
                id: removalDialog
                collectionName: pageModel.hero.title
                onConfirmed: (itemId) => { if (root.screenModel) root.screenModel.removeFromCollection(itemId) }
            }
        }
    }

    // On TV an album's or playlist's Play button takes the focus once per
    // item: the placement asks again while the row builds.
    Connections {
        target: placement
        function onAlbumPlayFocusRequested() {
            const play = albumActionsLoader.item ? albumActionsLoader.item.primary : null
            if (play && play.visible && play.enabled) {
                play.forceActiveFocus()
                if (play.activeFocus)
                    placement.albumPlayFocusTaken()
            }
        }
    }
    Connections {
        target: pageModel
        function onPageChanged() { placement.placeAlbumPlayFocus() }
    }

    Component.onCompleted: {
        builder.start()
        // Content that arrives after the page was left takes no focus from
        // the page now shown, nor from a dialog or sheet opened over it in
        // the meantime (they sit in the window's overlay).
        Qt.callLater(() => {
            if (root && root.activeRow && root.activeRow.primary && root.routeActive
                    && !PopupLookup.holdsFocus(root.Window.activeFocusItem))
                root.activeRow.primary.forceActiveFocus()
        })
        placement.placeAlbumPlayFocus()
    }
    // On TV the navigation chrome knows the row's Play button.
    property Item chromePlayButton: null
    function setChromePlayButton(button) {
        root.chromePlayButton = button
        NavigationChrome.setDetailsPlayButton(button)
    }
    Component.onDestruction: {
        if (root.chromePlayButton)
            NavigationChrome.clearDetailsPlayButton(root.chromePlayButton)
    }
}
