import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The modern detail layout: the backdrop, then one scrolling column of the
// hero (title or logo, the facts row, ratings, tagline, overview and the
// action row) with the up-next card beside it (under it in portrait), the
// tab bar and the open tab's body. ModernDetailPage says what each part
// shows and what a key on the tab bar does; on TV the page scrolls only as
// the focus and the tabs move it.
FocusScope {
    id: root
    objectName: "modernDetailContent"
    property ItemDetailScreenModel screenModel: null
    property ItemDetailViewModel viewModel: null
    property bool compact: false
    property bool tv: false
    property bool routeActive: true
    // Whether a navigation bar stands beside the page to take the keys
    // (album and playlist pages outside compact layouts stand without one).
    property bool navbarAllowed: true
    readonly property alias page: pageModel
    readonly property alias actionRow: actions
    readonly property alias tabBar: tabs
    readonly property alias focusHandles: focusNodes
    readonly property bool landscape: !Theme.isPhoneLayout || width > height
    readonly property bool coverIsBook: pageModel.hero.coverShape === DetailHeroTexts.BookCover
    readonly property string coverIcon: coverIsBook ? "menu_book" : pageModel.itemType === "MusicAlbum" ? "album" : "queue_music"
    readonly property real s: pageModel.desktopScale > 0 ? pageModel.desktopScale : 1
    readonly property real toolbarHeight: Theme.isTV ? 95 : (Theme.isPhoneLayout ? 60 : 80)
    readonly property real leading: landscape ? (pageModel.navbarLeft ? 120 : 40) : 20
    readonly property real trailing: landscape ? 40 : 20
    readonly property bool cardBeside: landscape && pageModel.upNext.shown
    // Logos shrink to 70 % at a desktop scale above 1.1.
    readonly property real f: s > 1.1 ? 0.7 : 1

    ModernDetailPage {
        id: pageModel
        screenModel: root.screenModel
        compact: root.compact
        landscape: root.landscape
        screenWidth: root.width
        onScrollRequested: (y, request) => Qt.callLater(() => {
            if (pageModel.isCurrentScroll(request))
                root.scrollTo(y)
        })
    }

    // The targets the page asks for by name before they are built: the
    // up-next card, the tab entries ("tab_" and the place), the grids'
    // first cards; each attaches once built, and a request before does nothing.
    GridFocusNodes {
        id: focusNodes
        labelPrefix: "modern"
        host: root
        Component.onCompleted: declareHandles(["modernUpNext", "gridFirst", "similarFirst"])
    }

    DetailBackdrop {
        anchors.fill: parent
        visible: !!root.screenModel && root.screenModel.backdropEnabled
        // A person page without a backdrop of its own takes one of its titles'.
        url: (root.screenModel ? root.screenModel.backdropUrl : "") || pageModel.hero.personBackdropUrl
        blurSigma: root.screenModel ? root.screenModel.blurSigma : 0
    }

    // ---- focus moves ---------------------------------------------------
    function scrollTo(y) {
        const target = Math.max(0, Math.min(y, flick.contentHeight - flick.height))
        scrollAnimation.stop()
        scrollAnimation.to = Math.max(0, target)
        scrollAnimation.start()
    }
    function focusPrimary() {
        root.scrollTo(0)
        if (actions.primary)
            actions.primary.forceActiveFocus()
    }
    function focusSelectedTab() {
        if (pageModel.tabLabels.length === 0)
            return false
        return focusNodes.requestFocus("tab_" + Math.max(0, pageModel.selectedTab))
    }
    function focusUpNext() { return focusNodes.requestFocus("modernUpNext") }
    function focusOverviewOrPrimary() {
        if (overview.visible && overview.overflows)
            overview.forceActiveFocus()
        else
            root.focusPrimary()
    }
    function ensureVisible(item) {
        const top = item.mapToItem(column, 0, 0).y
        if (top < flick.contentY + root.toolbarHeight || top + item.height > flick.contentY + flick.height)
            root.scrollTo(top - flick.height * 0.3)
    }
    // Scrolls so that `item` stands `alignment` of the view down.
    function reveal(item, alignment) {
        root.scrollTo(item.mapToItem(column, 0, 0).y - alignment * flick.height)
    }
    // Down from tab `index`: the tab opens, and 50 ms later its body takes
    // the focus when that tab is still there and the page still the
    // current one (a page left meanwhile takes nothing from the next).
    function enterBody(index) {
        pageModel.navigateDown(index)
        bodyEntry.index = index
        bodyEntry.restart()
    }
    Timer {
        id: bodyEntry
        property int index: -1
        interval: 50
        onTriggered: if (root.routeActive && pageModel.canEnterBody(index)) body.enter()
    }

    // Away from TV a button leads back to the top once the page scrolled
    // away; on TV Back does first, and the primary button takes the focus.
    QuickReturnWrapper {
        id: quickReturn
        anchors.fill: parent
        focus: true
        flickable: flick
        routeActive: root.routeActive
        returnFocusItem: actions.primary

        Flickable {
            id: flick
            objectName: "modernDetailScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds
            interactive: !Theme.isTV
            clip: true
            onContentYChanged: pageModel.reportScroll(contentY - originY)

            NumberAnimation {
                id: scrollAnimation
                objectName: "modernScrollAnimation"
                target: flick
                property: "contentY"
                duration: 300
                easing.type: Easing.InOutQuad
            }

            Column {
                id: column
                width: flick.width
                topPadding: root.landscape ? (root.toolbarHeight - (root.cardBeside ? 24 : 12)) / root.s
                                           : root.height * 0.26 + root.toolbarHeight

                Row {
                    id: heroRow
                    x: root.leading
                    topPadding: root.landscape ? 10 / root.s : 0
                    width: column.width - root.leading - root.trailing

                    // Music and book pages: the cover beside the texts.
                    Loader {
                        active: root.landscape && pageModel.hero.coverShape !== DetailHeroTexts.NoCover
                        visible: active
                        sourceComponent: Item {
                            width: 180 + 28
                            height: landscapeCover.height
                            HeroCover {
                                id: landscapeCover
                                // At the reading start, the gap after it.
                                anchors.left: parent.left
                                book: root.coverIsBook
                                url: pageModel.hero.posterUrl
                                placeholderIcon: root.coverIcon
                            }
                        }
                    }
                    Column {
                        id: hero
                        objectName: "modernHero"
                        readonly property real coverRoom: root.landscape && pageModel.hero.coverShape !== DetailHeroTexts.NoCover
                                                          ? 180 + 28 : 0
                        width: root.landscape ? Math.min(pageModel.heroWidth, heroRow.width - coverRoom) : heroRow.width
                        spacing: 0

                        Item { width: 1; height: root.cardBeside ? 24 : 0 }
                        // Music and book pages in portrait: the cover above the texts.
                        // (Its height comes from the cover: a height set on the
                        // loader would be forced back onto the item it measures.)
                        Loader {
                            active: !root.landscape && pageModel.hero.coverShape !== DetailHeroTexts.NoCover
                            visible: active
                            width: hero.width
                            sourceComponent: Item {
                                implicitHeight: portraitCover.height + 20
                                HeroCover {
                                    id: portraitCover
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    book: root.coverIsBook
                                    url: pageModel.hero.posterUrl
                                    placeholderIcon: root.coverIcon
                                }
                            }
                        }
                        // The title: the logo, an episode's series line over its
                        // name, or the name; the version badge beside it.
                        // An episode: a band with its series' logo (or name) above its own name.
                        Loader {
                            active: pageModel.itemType === "Episode"
                            visible: active
                            width: hero.width
                            height: active ? (root.landscape ? 90 : 64) * root.f + 4 : 0
                            sourceComponent: Item {
                                // At the start, mirrored with the page.
                                LogoView {
                                    objectName: "modernSeriesLogo"
                                    anchors.left: parent.left
                                    anchors.bottom: parent.bottom
                                    anchors.bottomMargin: 4
                                    maxWidth: (root.landscape ? 360 : 260) * root.f
                                    maxHeight: (root.landscape ? 90 : 64) * root.f
                                    source: pageModel.hero.seriesLogoUrl
                                }
                                Text {
                                    objectName: "modernSeriesName"
                                    visible: pageModel.hero.seriesLogoUrl.length === 0
                                    anchors.left: parent.left
                                    anchors.bottom: parent.bottom
                                    anchors.bottomMargin: 4
                                    text: pageModel.hero.seriesName
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.text.labelLarge.size || 14
                                    font.letterSpacing: L10n.letterSpacingFor(text, 1.2)
                                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                                }
                            }
                        }
                        Row {
                            // At the start: the right of a right-to-left page, like the rows.
                            anchors.left: parent.left
                            spacing: 16
                            // A person's portrait in a ring.
                            Loader {
                                active: pageModel.itemType === "Person"
                                visible: active
                                width: active ? 126 : 0
                                height: width
                                sourceComponent: PersonPortrait { source: pageModel.hero.posterUrl }
                            }
                            // A season: its series' small logo beside its name.
                            Loader {
                                active: pageModel.itemType === "Season" && pageModel.hero.seriesLogoUrl.length > 0
                                visible: active
                                anchors.verticalCenter: parent.verticalCenter
                                sourceComponent: LogoView {
                                    objectName: "modernSeasonSeriesLogo"
                                    maxWidth: 150 * root.f
                                    maxHeight: 50 * root.f
                                    source: pageModel.hero.seriesLogoUrl
                                }
                            }
                            LogoView {
                                objectName: "modernLogo"
                                maxWidth: (root.landscape ? 300 : 260) * root.f
                                maxHeight: (root.landscape ? 75 : 64) * root.f
                                source: pageModel.hero.logoUrl
                            }
                            Column {
                                id: titleColumn
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                // Each line at the column's start edge: the right in right to left.
                                readonly property bool mirrored: LayoutMirroring.enabled
                                Text {
                                    objectName: "modernTitle"
                                    x: titleColumn.mirrored ? titleColumn.width - width : 0
                                    visible: pageModel.hero.logoUrl.length === 0
                                    width: Math.min(implicitWidth, hero.width - (badge.visible ? badge.width + 16 : 0)
                                                    - (pageModel.itemType === "Person" ? 142 : 0))
                                    text: pageModel.hero.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: root.landscape ? (Theme.text.displaySmall.size || 36) : (Theme.text.headlineMedium.size || 28)
                                    font.bold: true
                                    color: Theme.isNeonPulse ? Theme.colors.accent : Theme.colors.onBackground
                                }
                                Text {
                                    objectName: "modernPersonDates"
                                    x: titleColumn.mirrored ? titleColumn.width - width : 0
                                    visible: text.length > 0
                                    text: pageModel.hero.personDates
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.text.bodyMedium.size || 14
                                    color: Theme.withOpacity("white", 0.7)
                                    style: Text.Raised
                                    styleColor: "#8A000000"
                                }
                                Text {
                                    objectName: "modernBirthplace"
                                    x: titleColumn.mirrored ? titleColumn.width - width : 0
                                    visible: text.length > 0
                                    text: pageModel.hero.birthplace
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.text.bodyMedium.size || 14
                                    color: Theme.withOpacity("white", 0.7)
                                }
                            }
                            Loader {
                                id: badge
                                active: pageModel.hero.versionBadge.length > 0
                                visible: active
                                anchors.verticalCenter: parent.verticalCenter
                                sourceComponent: Rectangle {
                                    objectName: "modernVersionBadge"
                                    width: badgeText.implicitWidth + 20
                                    height: badgeText.implicitHeight + 8
                                    radius: 4
                                    color: Theme.withOpacity(Theme.colors.accent, 0.15)
                                    border.color: Theme.withOpacity(Theme.colors.accent, 0.4)
                                    Text {
                                        id: badgeText
                                        anchors.centerIn: parent
                                        text: pageModel.hero.versionBadge
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.text.bodySmall.size || 12
                                        font.bold: true
                                        color: Theme.colors.accent
                                    }
                                }
                            }
                        }
                        Item { width: 1; height: 6 }
                        ModernFactsRow {
                            objectName: "modernFacts"
                            width: hero.width
                            facts: pageModel.hero.facts
                        }
                        // The file's size and technical chips (with the setting on).
                        Loader {
                            id: technical
                            readonly property bool shown: !root.cardBeside
                                                          && (pageModel.hero.fileSize.length > 0 || pageModel.hero.technicalChips.length > 0)
                            active: shown
                            visible: shown
                            width: hero.width
                            sourceComponent: Flow {
                                objectName: "modernTechnical"
                                width: hero.width
                                topPadding: 6
                                spacing: 8
                                Text {
                                    visible: text.length > 0
                                    text: pageModel.hero.fileSize
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.text.bodyMedium.size || 14
                                    font.bold: true
                                    color: Theme.withOpacity(Theme.colors.onSurface, 0.75)
                                }
                                Text {
                                    visible: pageModel.hero.fileSize.length > 0 && pageModel.hero.technicalChips.length > 0
                                    text: "\u00B7"
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.text.bodySmall.size || 12
                                    color: Theme.withOpacity(Theme.isNeonPulse ? Theme.colors.onSurface : Theme.colors.onBackground, 0.6)
                                }
                                Repeater {
                                    model: pageModel.hero.technicalChips
                                    delegate: Rectangle {
                                        required property string modelData
                                        width: chip.implicitWidth + 16
                                        height: chip.implicitHeight + 6
                                        radius: 4
                                        color: "transparent"
                                        border.color: Theme.isNeonPulse ? Theme.withOpacity(Theme.colors.accent, 0.7)
                                                                        : Theme.withOpacity("white", 0.3)
                                        Text {
                                            id: chip
                                            anchors.centerIn: parent
                                            text: parent.modelData
                                            textFormat: Text.PlainText
                                            font.pixelSize: Theme.text.labelSmall.size || 11
                                            color: Theme.colors.onSurface
                                        }
                                    }
                                }
                            }
                        }
                        Item { width: 1; height: modernRatings.count > 0 ? 6 : 0 }
                        RatingMarks {
                            id: modernRatings
                            objectName: "modernRatings"
                            anchors.left: parent.left
                            visible: count > 0
                            width: Math.min(implicitWidth, parent.width)
                            marks: pageModel.hero.ratings
                            showRatingLabels: pageModel.hero.ratingLabels
                            showRatingBadges: pageModel.hero.ratingBadges
                        }
                        Item { width: 1; height: pageModel.hero.tagline.length > 0 ? 14 : 6 }
                        Text {
                            objectName: "modernTagline"
                            anchors.left: parent.left
                            horizontalAlignment: Text.AlignLeft // mirrored with the layout
                            visible: pageModel.hero.tagline.length > 0
                            width: Math.min(hero.width, root.landscape ? 800 : hero.width)
                            text: pageModel.hero.tagline
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.text.titleSmall.size || 14
                            font.italic: true
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.9)
                        }
                        Item { width: 1; height: overview.visible ? 8 : 0 }
                        ExpandableBiography {
                            id: overview
                            objectName: "modernOverview"
                            anchors.left: parent.left
                            visible: pageModel.hero.overview.length > 0
                            width: Math.min(hero.width, root.landscape ? 800 : hero.width)
                            text: pageModel.hero.overview
                            collapsedLines: root.screenModel ? root.screenModel.collapsedLines : 4
                            fontSize: Theme.text.bodyMedium.size || 14
                            textColor: Theme.withOpacity(Theme.colors.onBackground, 0.85)
                            logic.hasUp: true
                            logic.hasDown: true
                            logic.hasLeft: pageModel.navbarLeft
                            logic.hasRight: root.cardBeside
                            Connections {
                                target: overview.logic
                                function onUp() { if (root.navbarAllowed) NavigationChrome.focusNavbar() }
                                function onDown() { root.focusPrimary() }
                                function onLeft() { if (root.navbarAllowed) NavigationChrome.focusNavbar() }
                                function onRight() { root.focusUpNext() }
                                function onNavbarRequested() { NavigationChrome.focusNavbar() }
                                function onBackCollapsed() { if (root.screenModel) root.screenModel.noteBackCollapse() }
                            }
                            BackInterceptor {
                                stage: BackInterceptor.Inline
                                enabled: overview.expanded && overview.activeFocus
                                onBackRequested: event => {
                                    overview.logic.handleKey(Qt.Key_Escape, 0)
                                    event.accepted = true
                                }
                            }
                        }
                        Item { width: 1; height: technical.shown ? 12 : 24 }
                        DetailActionRow {
                            id: actions
                            objectName: pageModel.itemType === "Season" || pageModel.itemType === "Photo"
                                        ? "detailActionButtons" : "detailActions"
                            width: hero.width
                            focus: true
                            centred: false
                            // At the start edge with the title above it.
                            margin: 0
                            edgeBeside: root.cardBeside
                            compact: root.compact
                            screenModel: root.screenModel
                            sidebarAction: () => { if (pageModel.navbarLeft && root.navbarAllowed) NavigationChrome.focusNavbar() }
                            focusedAction: (overflow) => root.scrollTo(0)
                            // Without a bar above, Up at the top keeps the keys on the row.
                            upAction: () => {
                                if (overview.visible && overview.overflows)
                                    overview.forceActiveFocus()
                                else if (root.navbarAllowed)
                                    NavigationChrome.focusNavbar()
                            }
                            downAction: () => { if (pageModel.heading.length > 0) body.enter(); else root.focusSelectedTab() }
                            rightEdgeAction: root.landscape ? () => { if (!root.focusUpNext()) root.focusSelectedTab() } : null
                            onActiveFocusChanged: if (activeFocus) pageModel.reportActionRowFocus()
                        }
                    }

                    // The up-next card beside the hero, at most 310 wide.
                    Item {
                        visible: root.cardBeside
                        width: visible ? heroRow.width - hero.width : 0
                        height: upNextBeside.height
                        Item {
                            id: upNextBeside
                            width: Math.min(310, parent.width)
                            height: upNextLoader.parent === upNextBeside && upNextLoader.item ? upNextLoader.item.height
                                    + (pageModel.itemType === "BoxSet" ? 24 : 48) / root.s : 0
                            anchors.horizontalCenter: pageModel.itemType === "BoxSet" ? undefined : parent.horizontalCenter
                            anchors.right: pageModel.itemType === "BoxSet" ? parent.right : undefined
                        }
                    }
                }

                Item {
                    id: upNextBelow
                    visible: !root.landscape && pageModel.upNext.shown
                    x: 20
                    width: column.width - 40
                    height: visible && upNextLoader.item ? upNextLoader.item.height + 16 : 0
                }

                Item { width: 1; height: root.landscape ? 16 / root.s : 24 }

                DetailsTabBar {
                    id: tabs
                    objectName: "modernTabBar"
                    visible: pageModel.tabLabels.length > 0 && pageModel.heading.length === 0
                    x: root.leading
                    width: column.width - root.leading - root.trailing
                    height: visible ? implicitHeight : 0
                    page: pageModel
                    handles: focusNodes
                    labels: pageModel.tabLabels
                    selectedIndex: pageModel.selectedTab
                    upAction: () => root.focusPrimary()
                    leftEdgeAction: () => {
                        if (pageModel.navbarLeft)
                            NavigationChrome.focusNavbar()
                        else
                            root.focusPrimary()
                    }
                    downAction: (index) => root.enterBody(index)
                    onActiveFocusChanged: if (activeFocus) root.ensureVisible(tabs)
                }
                Text {
                    objectName: "modernHeading"
                    visible: pageModel.heading.length > 0
                    x: root.leading
                    width: column.width - root.leading - root.trailing
                    // At the start in either direction.
                    horizontalAlignment: Text.AlignLeft
                    text: pageModel.heading
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.text.titleLarge.size || 22
                    font.bold: true
                    color: "white"
                    bottomPadding: 12
                }

                Item { width: 1; height: tabs.visible ? (root.landscape ? 8 / root.s : 12) : 0 }

                ModernTabBody {
                    id: body
                    objectName: "modernTabBody"
                    x: root.leading
                    width: column.width - root.leading - root.trailing
                    page: pageModel
                    compact: root.compact
                    tv: root.tv
                    upAction: () => root.focusSelectedTab()
                    revealAction: (item, alignment) => root.reveal(item, alignment)
                    screenModel: root.screenModel
                    landscape: root.landscape
                    handles: focusNodes
                    // An album or playlist has no tab bar: its list leads to the play button.
                    trackUpAction: () => { if (pageModel.heading.length > 0) root.focusPrimary(); else root.focusSelectedTab() }
                    trackActionsAction: (index) => {
                        trackSheet.active = true
                        trackSheet.item.showTrack(index)
                    }
                    chapterAction: (startMs) => { if (root.screenModel) root.screenModel.playFromChapter(startMs) }
                    menuAction: (index) => root.openGridMenu(index)
                    sortAction: () => {
                        dialogs.active = true
                        dialogs.item.sort.open()
                    }
                    focusedAction: (itemId) => { if (root.screenModel && itemId) root.screenModel.backdropItemFocused(itemId) }
                    onActiveFocusChanged: {
                        if (activeFocus)
                            root.ensureVisible(body)
                        pageModel.reportBodyFocus(activeFocus)
                    }
                }

                Item { width: 1; height: 40 / root.s }
            }
        }
    }

    // A grid card's context menu over the page (a box set's child can leave
    // the collection after a confirmation, which hands the focus back to
    // the card when it closes); built when a menu first opens, and kept.
    property var contextItem: ({})
    property Item contextReturn: null
    function openGridMenu(index) {
        const item = pageModel.gridContextItem(index)
        if (!item.id)
            return
        contextReturn = root.Window.activeFocusItem
        contextItem = item
        menuLayer.active = true
        menuLayer.visible = true
        menuLayer.item.menu.forceActiveFocus()
    }
    function closeContextMenu() {
        menuLayer.visible = false
        if (contextReturn)
            contextReturn.forceActiveFocus()
    }
    function confirmCollectionRemoval() {
        const item = contextItem
        closeContextMenu()
        dialogs.active = true
        dialogs.item.removal.itemId = item.id
        dialogs.item.removal.itemName = item.name || ""
        dialogs.item.removal.open()
    }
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
    // The removal's confirmation and the collection's sort dialog: built
    // when one first opens, and kept.
    Loader {
        id: dialogs
        active: false
        sourceComponent: Item {
            readonly property CollectionRemovalDialog removal: removalDialog
            readonly property CollectionSortDialog sort: sortDialog
            CollectionRemovalDialog {
                id: removalDialog
                collectionName: pageModel.hero.title
                onConfirmed: (itemId) => { if (root.screenModel) root.screenModel.removeFromCollection(itemId) }
            }
            CollectionSortDialog {
                id: sortDialog
                page: pageModel
            }
        }
    }

    // A track's sheet, built when one first opens, and kept; the moved or
    // removed row's place keeps the focus once the list changed.
    Loader {
        id: trackSheet
        active: false
        sourceComponent: TrackActionSheet {
            screenModel: root.screenModel
            editable: pageModel.tracksEditable
            movedAction: (to) => Qt.callLater(() => body.focusTrack(to))
            onClosed: {
                const index = sheet.lastIndex
                Qt.callLater(() => {
                    const focused = root.Window.window ? root.Window.window.activeFocusItem : null
                    if (!focused || focused === root.Window.window.contentItem)
                        body.focusTrack(index)
                })
            }
        }
    }

    // One card, placed beside the hero in landscape and under it in portrait.
    Loader {
        id: upNextLoader
        parent: root.landscape ? upNextBeside : upNextBelow
        y: root.landscape ? (pageModel.itemType === "BoxSet" ? 24 : 48) / root.s : 0
        width: parent ? (pageModel.upNext.minimal ? 200 : parent.width) : 0
        active: pageModel.upNext.shown
        sourceComponent: UpNextCard {
            id: upNext
            objectName: "modernUpNext"
            page: pageModel
            Component.onCompleted: focusNodes.attach("modernUpNext", upNext)
            Component.onDestruction: focusNodes.detach("modernUpNext", upNext)
            leftAction: () => root.focusOverviewOrPrimary()
            downAction: () => root.focusSelectedTab()
        }
    }

    Component.onCompleted: {
        if (root.tv)
            NavigationChrome.setDetailsPlayButton(actions.primary)
    }
    DetailEntryFocus {
        target: actions.primary
        page: root
        active: root.routeActive
    }
    Component.onDestruction: {
        if (actions && actions.primary)
            NavigationChrome.clearDetailsPlayButton(actions.primary)
    }

    // The cover of a music or book page: 180 wide, as high for an album or
    // a playlist and 240 high for a book; its picture fills it, and without
    // one an icon of the kind stands on a faint fill.
    component HeroCover: Rectangle {
        id: coverBox
        objectName: "modernHeroCover"
        property bool book: false
        property string url
        property string placeholderIcon: "album"
        readonly property bool shown: coverImage.status === Image.Ready
        width: 180
        height: book ? 240 : 180
        radius: 12
        color: Theme.withOpacity("white", 0.05)
        border.width: 2
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.18)
        clip: true
        SfSymbol {
            anchors.centerIn: parent
            visible: coverBox.url.length === 0
            icon: coverBox.placeholderIcon
            size: 64
            color: Theme.withOpacity("white", 0.24)
        }
        ArtworkImage {
            id: coverImage
            anchors.fill: parent
            anchors.margins: 2
            source: coverBox.url
            active: source.length > 0
            authorization: true
            cornerRadius: 10
            priority: ArtworkSource.High
        }
    }
}
