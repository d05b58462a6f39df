import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The home rows under the media bar's place: the first-load skeleton, the
// empty state, and the list of rows, each a focus row of cards. Every size
// and every focus move comes from the screen's model; this view carries the
// moves out (scrolling to the rows' resting offsets) and nothing more.
FocusScope {
    id: list
    objectName: "homeRowList"
    required property HomeScreenModel homeModel
    property RoutePage route: null
    property NavigationLayout frame: null
    readonly property alias rowsList: rows
    readonly property bool scrolling: scrollAnimation.running || rows.moving
    focus: true
    // A long press, a secondary click or the context-menu key on a card.
    signal contextRequested(int row, int index)
    // A right-to-left layout: the rows' inset, titles and cards start at the right.
    readonly property bool mirrored: list.LayoutMirroring.enabled
    function placed(x, width, span) { return mirrored ? span - x - width : x }

    // ---- focus moves the model decided -------------------------------------------------
    readonly property HomeFocusPlacement placement: homeModel.placement
    // Offsets in the model's terms, measured from a row that is built.
    HomeRowMeasure {
        id: measure
        list: rows
        homeModel: list.homeModel
    }
    function contentBase() { return measure.contentBase() }
    function scrollOffset() { return rows.contentY - measure.contentBase() }
    function listTop() { return measure.listTop() }
    function scrollTo(offset, animated) {
        rows.forceLayout() // rows that just grew or shrank stand where they will be drawn
        const y = offset + list.contentBase()
        scrollAnimation.stop()
        if (animated) {
            scrollAnimation.to = y
            scrollAnimation.start()
        } else {
            rows.contentY = y
        }
    }
    Binding { target: list.placement; property: "shown"; value: list.visible }
    Binding { target: list.placement; property: "contentFocused"; value: rows.activeFocus }
    Binding { target: list.placement; property: "mediaBarFocused"; value: rows.headerItem !== null && rows.headerItem.bar.activeFocus }
    Binding {
        target: list.placement
        property: "focusInChrome"
        value: list.Window.activeFocusItem !== null && NavigationChrome.isInsideChrome(list.Window.activeFocusItem)
    }
    Binding { target: list.placement; property: "chromeFocused"; value: NavigationChrome.toolbarFocused || NavigationChrome.sidebarFocused }
    Binding { target: list.placement; property: "contentHeight"; value: rows.contentHeight }
    // On the phone a tap, not the focus, expands a modern card while the pointer was used last.
    Binding { target: list.homeModel.cardExpansion; property: "pointerInput"; value: InputModeTracker.mode === InputModeTracker.Pointer }
    Binding { target: list.placement; property: "viewHeight"; value: rows.height }
    Connections {
        target: list.placement
        function onScrollRequested(offset, mode) {
            list.scrollTo(offset, mode === HomeFocusPlacement.Animate
                                  || (mode === HomeFocusPlacement.Follow && scrollAnimation.running))
        }
        function onScrollToTopRequested() {
            rows.forceLayout()
            rows.contentY = list.listTop()
        }
        function onFocusRowRequested(row, index) {
            let item = rows.itemAtIndex(row)
            if (!item) {
                // Not built yet: bring it into the list, then focus it.
                rows.positionViewAtIndex(row, ListView.Contain)
                item = rows.itemAtIndex(row)
            }
            if (item)
                item.focusAt(index)
        }
        function onFocusMediaBarRequested() {
            const bar = rows.headerItem ? rows.headerItem.bar : null
            if (bar)
                bar.forceActiveFocus()
            homeModel.mediaBarFocused()
        }
        function onFocusNavbarRequested() { NavigationChrome.focusNavbar() }
    }
    function contentHasFocus() { return rows.activeFocus }
    // Focus that leaves the left sidebar for the content may go back to its row.
    Connections {
        target: NavigationChrome
        function onSidebarFocusedChanged() { list.placement.sidebarFocusChanged(NavigationChrome.sidebarFocused) }
    }
    Connections {
        target: InputModeTracker
        function onKeyPressed() { list.placement.viewerPressedKey() }
    }
    Component.onCompleted: list.placement.placeInitialFocus()
    // Retry held the keys: once the rows show, the keys go where the list
    // puts a lost focus (the media bar or the first row), frame and all.
    property bool retryHeldKeys: false

    // The first load: four placeholder rows.
    SkeletonShimmer {
        objectName: "homeSkeleton"
        anchors.fill: parent
        visible: homeModel.showSkeleton
        Column {
            y: homeModel.listLayout.isTV ? 70 : 70
            x: homeModel.listLayout.rowLeftInset
            spacing: 24
            Repeater {
                model: 4
                Column {
                    required property int index
                    spacing: 10
                    SkeletonBox { boxWidth: 140 + 24 * index; boxHeight: 18; borderRadius: 4 }
                    SkeletonHomeRow {
                        leftPadding: 0
                        spacing: 14
                        imageHeight: homeModel.listLayout.skeletonCardHeight
                        cardWidth: homeModel.listLayout.skeletonCardHeight * 2 / 3
                    }
                }
            }
        }
    }

    // Nothing to show after loading.
    Column {
        objectName: "homeEmpty"
        anchors.centerIn: parent
        spacing: 8
        visible: homeModel.showEmpty
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: L10n.tr.noHomeRowsLoaded
            color: Theme.colors.onSurface
            font.pixelSize: 22
        }
        Text {
            objectName: "homeEmptyHint"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, list.width - 48)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            // Why nothing could be loaded, when a failure is the reason.
            text: homeModel.failureText.length > 0 ? homeModel.failureText : L10n.tr.noHomeRowsHint
            color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 160 / 255)
            font.pixelSize: 15
        }
        Item { width: 1; height: 8 }
        FocusableButton {
            objectName: "homeRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            padding: 12
            focus: homeModel.showEmpty
            semanticLabel: L10n.tr.retryHomeRows
            // The rows that held the keys went away with the failed state.
            readonly property bool failedState: homeModel.failureText.length > 0
            onFailedStateChanged: if (failedState) forceActiveFocus()
            pressAction: () => {
                list.retryHeldKeys = activeFocus
                homeModel.retry()
            }
            Text {
                textFormat: Text.PlainText
                text: L10n.tr.retryHomeRows
                color: Theme.colors.onSurface
                font.pixelSize: 16
            }
        }
    }

    // The rows, scrolled up, go out of sight under the top bar instead of
    // showing through its band beside the pill. At the list's top nothing is
    // cut (the media bar may reach up under the bar); the cut grows with the
    // scroll up to the bar's edge.
    Item {
        id: rowsClip
        objectName: "homeRowsClip"
        width: list.width
        readonly property real covered: list.frame ? list.frame.contentCoveredTop : 0
        y: Math.max(0, Math.min(covered, rows.contentY - (rows.originY - rows.topMargin)))
        height: list.height - y
        clip: y > 0
        ListView {
            id: rows
            objectName: "homeRows"
            x: 0
            y: -rowsClip.y
            width: list.width
            height: list.height
            visible: !homeModel.showSkeleton && !homeModel.showEmpty
            onVisibleChanged: {
                if (visible && list.retryHeldKeys) {
                    list.retryHeldKeys = false
                    Qt.callLater(list.placement.repairFocus)
                }
            }
            model: homeModel.rows
            cacheBuffer: 600
            topMargin: homeModel.listLayout.listTopInset
            bottomMargin: homeModel.listLayout.listBottomInset
            boundsBehavior: Flickable.StopAtBounds
            interactive: !homeModel.listLayout.isTV
            reuseItems: false
            FocusTraversal.skip: true
            onContentYChanged: {
                homeModel.scrolled(list.scrollOffset(), rows.moving)
                if (list.frame)
                    list.frame.reportScroll(rows)
            }

            NumberAnimation {
                id: scrollAnimation
                target: rows
                property: "contentY"
                duration: 220
                easing.type: Easing.InOutCubic
            }

            // Up from a control inside the list that did not take it.
            Keys.onUpPressed: event => {
                list.placement.upFromList()
                event.accepted = true
            }

            header: Column {
                readonly property alias bar: mediaBar
                width: rows.width
                onHeightChanged: Qt.callLater(() => list.placement.headerResized(scrollAnimation.running))
                // The media bar: its keys go to its controller, which says where
                // focus leaves to and which page opens. It takes the keys itself,
                // so it is a plain item: a bare focus scope reads as holding no
                // control, and the route's focus restorer moved the focus off it.
                Item {
                    id: mediaBar
                    objectName: "homeMediaBar"
                    readonly property MediaBarController controller: homeModel.mediaBar
                    width: parent.width
                    height: homeModel.listLayout.mediaBarHeight
                    visible: homeModel.listLayout.mediaBarIncluded
                    // Reached by the keys of the rows; first focus goes to it only once it shows slides.
                    activeFocusOnTab: false
                    opacity: homeModel.mediaBarVisible ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.InOutCubic } }
                    Accessible.role: Accessible.Button
                    Accessible.name: controller && controller.count > 0 ? (controller.current.name || "") : (controller ? controller.errorTitle : "")
                    onActiveFocusChanged: {
                        if (controller)
                            controller.focusChanged(activeFocus)
                        if (activeFocus)
                            homeModel.mediaBarFocused()
                    }
                    Binding {
                        target: mediaBar.controller
                        when: mediaBar.controller !== null
                        property: "shown"
                        value: mediaBar.visible && homeModel.mediaBarVisible && list.visible
                    }
                    Binding {
                        target: mediaBar.controller
                        when: mediaBar.controller !== null
                        property: "paused"
                        // Also held while a dialog, a sheet, the settings panel or
                        // the item menu covers home; it goes on where it was.
                        value: !(mediaBar.visible && homeModel.mediaBarVisible) || list.scrolling || list.placement.focusInDialog
                    }
                    Binding {
                        target: mediaBar.controller
                        when: mediaBar.controller !== null
                        property: "routeCurrent"
                        value: !list.route || list.route.active
                    }
                    Binding {
                        target: mediaBar.controller
                        when: mediaBar.controller !== null
                        property: "routerPath"
                        value: AppRouter.path
                    }
                    Binding {
                        target: mediaBar.controller
                        when: mediaBar.controller !== null
                        property: "applicationActive"
                        value: Qt.application.state === Qt.ApplicationActive
                    }
                    Binding {
                        target: mediaBar.controller
                        when: mediaBar.controller !== null
                        property: "rightToLeft"
                        value: Qt.application.layoutDirection === Qt.RightToLeft
                    }
                    Connections {
                        target: mediaBar.controller
                        function onOpenRequested(path) { AppRouter.push(path) }
                        function onNavigateDown() { list.placement.moveVertically(-1, false) }
                        function onNavigateUp() { list.placement.focusNavbar(false) }
                        function onNavigateLeft() { list.placement.leftEdge() }
                    }
                    Keys.onPressed: event => {
                        if (controller && controller.handleKey(event.key, true, event.isAutoRepeat))
                            event.accepted = true
                    }
                    Keys.onReleased: event => {
                        if (controller && controller.handleKey(event.key, false, event.isAutoRepeat))
                            event.accepted = true
                    }
                    Loader {
                        anchors.fill: parent
                        active: mediaBar.controller !== null
                        sourceComponent: MediaBar {
                            controller: mediaBar.controller
                            focused: mediaBar.activeFocus
                            contentTop: homeModel.listLayout.mediaBarContentTop
                            phone: homeModel.listLayout.isPhone
                            tv: homeModel.listLayout.isTV
                        }
                    }
                }
                Item { width: 1; height: homeModel.listLayout.topSpacerHeight }
            }

            delegate: FocusScope {
                id: rowItem
                required property int index
                required property string rowId
                required property string title
                required property string subtitle
                required property int kind
                required property bool modern
                required property bool focusable
                required property real extent
                required property real contentTop
                required property real itemExtent
                required property real spacing
                required property real headroom
                required property real leadingPadding
                required property real focusRowHeight
                required property real headerTopMargin
                required property real headerBottomMargin
                required property var cards
                required property string hubKey
                readonly property bool isActive: homeModel.activeRow === index
                property real activePad: homeModel.listLayout.tallActiveRow && isActive ? 20 : 0
                Behavior on activePad { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

                objectName: "homeRow_" + index
                width: rows.width
                height: extent + (homeModel.listLayout.tallActiveRow && isActive ? 40 : 0) + sectionRoom
                // What a tapped card's section (its ratings and overview) needs
                // below the row's own extent on the phone, whose rows leave
                // little room under their cards: the rows below move down
                // instead of being drawn over.
                property real sectionRoom: 0

                // Moves the row along by `delta`, within its ends, through the
                // animation its focus moves use: a focus scroll still running
                // when the arrow is clicked does not take the row back.
                function scrollRowBy(delta) { FocusScroll.scrollListBy(cardRow.listView, delta, 380) }

                // Its Retry held the keys: once the row shows cards again, its
                // first card takes them.
                property bool retryHeldKeys: false
                onKindChanged: {
                    if (retryHeldKeys && kind !== HomeRowKind.Failed && kind !== HomeRowKind.Loading) {
                        retryHeldKeys = false
                        Qt.callLater(() => rowItem.focusAt(0))
                    }
                }

                function focusAt(i) {
                    if (kind === HomeRowKind.Failed)
                        rowRetry.forceActiveFocus()
                    else if (i >= 0)
                        cardRow.requestFocusAt(i)
                    else
                        cardRow.requestFocusFromMemory()
                }

                // A card of a media row; the preview plays over it while it is the active one.
                Component {
                    id: mediaCard
                    Item {
                        id: cardSlot
                        property var modelData
                        property int index
                        property bool focused
                        // A slot whose index has just left a shrinking row reads an empty map.
                        readonly property var d: modelData && modelData.key !== undefined ? modelData : null
                        readonly property bool previewShown: homeModel.previewReady && d !== null && homeModel.previewKey === d.key
                        // A modern card grows to its landscape artwork while
                        // expanded, at its height, from its left edge.
                        readonly property bool expanded: d !== null && homeModel.cardExpansion.expandedCardKeys.indexOf(d.key) >= 0
                        readonly property real settledWidth: d ? (expanded ? d.expandedWidth : d.cardWidth) : 100
                        // Only the widening and narrowing are animated: a slot takes
                        // the width of the item it reads at once. Animated as a
                        // width, every card a row made grew from the empty slot's
                        // width, and the row was laid out, its labels cut again and
                        // its scene rebuilt in every frame of that.
                        property real openness: expanded ? 1 : 0
                        Behavior on openness {
                            enabled: homeModel.cardExpansion.cardTransitionMs > 0
                            NumberAnimation { duration: homeModel.cardExpansion.cardTransitionMs; easing.type: Easing.InOutCubic }
                        }
                        readonly property real slotWidth: d ? d.cardWidth + (d.expandedWidth - d.cardWidth) * openness : 100
                        MediaCard {
                            id: card
                            y: 5
                            cardWidth: cardSlot.slotWidth
                            aspectRatio: cardSlot.d && cardSlot.d.cardHeight > 0 ? cardSlot.slotWidth / cardSlot.d.cardHeight : 2 / 3
                            // The picture is asked for once, at the width the card grows or shrinks to.
                            settledWidth: cardSlot.settledWidth
                            settledAspectRatio: cardSlot.d && cardSlot.d.cardHeight > 0 ? cardSlot.settledWidth / cardSlot.d.cardHeight : 2 / 3
                            artworkSubject: cardSlot.d ? cardSlot.d.key : ""
                            title: cardSlot.d ? cardSlot.d.title : ""
                            subtitle: cardSlot.d ? (cardSlot.expanded ? cardSlot.d.expandedSubtitle : cardSlot.d.subtitle) : ""
                            imageUrl: cardSlot.d ? (cardSlot.expanded ? cardSlot.d.expandedImageUrl : cardSlot.d.imageUrl) : ""
                            itemType: cardSlot.d ? cardSlot.d.itemType : ""
                            isFavorite: cardSlot.d ? cardSlot.d.favorite : false
                            isPlayed: cardSlot.d ? cardSlot.d.played : false
                            playedPercentage: cardSlot.d && cardSlot.d.playedPercentage > 0 ? cardSlot.d.playedPercentage : undefined
                            unplayedCount: cardSlot.d && cardSlot.d.unplayedCount > 0 ? cardSlot.d.unplayedCount : undefined
                            seerrMediaType: cardSlot.d ? cardSlot.d.seerrMediaType : ""
                            seerrStatus: cardSlot.d && cardSlot.d.seerrStatus >= 0 ? cardSlot.d.seerrStatus : undefined
                            genreTile: cardSlot.d ? cardSlot.d.genreTile : false
                            details: cardSlot.expanded && cardSlot.d && cardSlot.d.expandedBlock.length > 0 ? metadataBlock : null
                            isFocused: cardSlot.focused
                            onFocusRequested: cardRow.requestFocusAt(cardSlot.index)
                            expandOnFocus: !homeModel.listLayout.modernStyle && !cardSlot.previewShown
                            tapAction: () => {
                                const path = homeModel.cardTapped(rowItem.index, cardSlot.index)
                                if (path.length > 0)
                                    AppRouter.push(path)
                            }
                            longPressAction: () => list.contextRequested(rowItem.index, cardSlot.index)
                            hoverStartAction: () => homeModel.cardHovered(rowItem.index, cardSlot.index, true)
                            hoverEndAction: () => homeModel.cardHovered(rowItem.index, cardSlot.index, false)
                        }
                        // An expanded episode's label and name over its metadata line.
                        Component {
                            id: metadataBlock
                            Column {
                                objectName: "homeCardMetadata"
                                spacing: 2
                                Repeater {
                                    model: cardSlot.d ? cardSlot.d.expandedBlock : []
                                    SoftShadowText {
                                        required property string modelData
                                        width: card.cardWidth
                                        horizontalAlignment: Text.AlignLeft // mirrored with the layout
                                        text: modelData
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        color: CardStyle.metadataColor
                                        font: CardStyle.subtitleFont
                                    }
                                }
                            }
                        }
                        // Under an expanded modern card: its ratings and the start of
                        // its overview, as wide as the row allows (past the card, on
                        // the side the row runs to: from its right edge leftwards in a
                        // right-to-left layout).
                        Binding {
                            target: rowItem
                            property: "sectionRoom"
                            when: homeModel.listLayout.isPhone && cardSection.visible
                            value: Math.max(0, rowItem.activePad + rowItem.contentTop + cardRow.y + cardSection.y
                                               + cardSection.height + 8 - rowItem.extent)
                            restoreMode: Binding.RestoreValue
                        }
                        Column {
                            id: cardSection
                            objectName: "homeCardSection"
                            visible: rowItem.modern && cardSlot.expanded
                            x: list.placed(0, width, card.cardWidth)
                            y: card.y + card.height + 4
                            width: cardSlot.d ? Math.max(cardSlot.d.sectionWidth, card.cardWidth) : 0
                            spacing: 4
                            Loader {
                                active: parent.visible
                                visible: active && item !== null && item.count > 0
                                width: parent.width
                                sourceComponent: RatingsRow {
                                    objectName: "homeCardRatings"
                                    width: parent ? parent.width : 0
                                    ratings: homeModel.cardExpansion.additionalRatings[cardSlot.d.ratingsKey] || ({})
                                    communityRating: cardSlot.d.communityRating >= 0 ? cardSlot.d.communityRating : undefined
                                    criticRating: cardSlot.d.criticRating >= 0 ? cardSlot.d.criticRating : undefined
                                    personalRating: cardSlot.d.personalRating >= 0 ? cardSlot.d.personalRating : undefined
                                    personalStars: homeModel.ratings.personalStars
                                    enableAdditionalRatings: homeModel.ratings.additional
                                    enabledRatings: homeModel.ratings.enabled
                                    showRatingLabels: homeModel.ratings.labels
                                    showRatingBadges: homeModel.ratings.badges
                                }
                            }
                            SoftShadowText {
                                objectName: "homeCardOverview"
                                visible: parent.visible && !homeModel.ratings.hideDescription && text.length > 0
                                width: parent.width
                                horizontalAlignment: Text.AlignLeft // mirrored with the layout
                                text: cardSlot.d ? cardSlot.d.overview : ""
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                                lineHeight: 1.4
                                color: CardStyle.metadataColor
                                font: CardStyle.subtitleFont
                            }
                        }
                        // The preview's picture, attached as soon as its start begins (the
                        // stream loads after its first draw), shown once it plays.
                        Rectangle {
                            objectName: "homePreview"
                            readonly property bool starting: cardSlot.d !== null && homeModel.previewKey === cardSlot.d.key
                            visible: starting && homeModel.previewOutput !== null
                            opacity: cardSlot.previewShown ? 1 : 0.01
                            y: card.y
                            width: card.cardWidth
                            height: card.cardWidth / card.aspectRatio
                            radius: 8
                            clip: true
                            color: Theme.colors.background
                            border.width: cardSlot.focused ? 2 : 0
                            border.color: Theme.colors.accent
                            Loader {
                                anchors.fill: parent
                                anchors.margins: parent.border.width
                                active: parent.visible
                                sourceComponent: MpvVideoItem { output: homeModel.previewOutput }
                            }
                        }
                    }
                }

                // A square tile of the live TV and library buttons rows.
                Component {
                    id: tileCard
                    Item {
                        id: tileSlot
                        property var modelData
                        property int index
                        property bool focused
                        readonly property var d: modelData && modelData.key !== undefined ? modelData : null
                        GridButtonCard {
                            y: 5
                            width: parent.width
                            height: parent.width
                            icon: tileSlot.d ? tileSlot.d.icon : ""
                            label: tileSlot.d ? tileSlot.d.title : ""
                            focused: parent.focused
                        }
                    }
                }

                // Under the pinned band the row fades, lifts or is cut at its top
                // (re-evaluated as the list scrolls and the active row changes).
                readonly property var shift: homeModel.listLayout.rowShift(index, measure.scrollOffset
                                                                + (homeModel.activeRow < -1 ? 1 : 0), cardRow.rowHasFocus)
                visible: !shift.offstage
                enabled: !shift.ignorePointer
                opacity: shift.opacity
                transform: Translate { y: -rowItem.shift.translateY }
                clip: rowItem.shift.translateY > 0

                Item {
                    id: clipper
                    y: Math.max(0, Math.min(rowItem.height, rowItem.shift.clipTop))
                    width: rowItem.width
                    height: rowItem.height - y
                    clip: y > 0

                    Column {
                        x: list.mirrored ? 0 : homeModel.listLayout.rowLeftInset
                        y: rowItem.activePad + rowItem.contentTop - clipper.y
                        width: rowItem.width - homeModel.listLayout.rowLeftInset
                        Item { width: 1; height: rowItem.headerTopMargin }
                        Item {
                            x: list.placed(16, width, parent.width)
                            width: parent.width - 24
                            height: rowTitle.height
                            Text {
                                id: rowTitle
                                objectName: "homeRowTitle_" + rowItem.index
                                x: list.placed(0, width, parent.width)
                                width: Math.min(implicitWidth, parent.width - (arrows.visible ? arrows.width + 8 : 0))
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                text: rowItem.title
                                color: Theme.colors.onSurface
                                font.pixelSize: 20
                                font.weight: Font.DemiBold
                            }
                            // The mouse's way along a row on the desktop; keys never stop here.
                            Row {
                                id: arrows
                                x: list.placed(rowTitle.width + 8, width, parent.width)
                                anchors.verticalCenter: rowTitle.verticalCenter
                                visible: homeModel.listLayout.isDesktop && rowItem.kind !== HomeRowKind.Loading && cardRow.listView.count > 0
                                Repeater {
                                    model: [{ delta: -480, name: "homeRowLeft_" },
                                            { delta: 480, name: "homeRowRight_" }]
                                    delegate: Item {
                                        required property var modelData
                                        objectName: modelData.name + rowItem.index
                                        width: 28
                                        height: 28
                                        SfSymbol {
                                            objectName: "homeRowArrowIcon"
                                            anchors.centerIn: parent
                                            // Read from the right, the row's start is at the
                                            // right: each arrow points the way it scrolls.
                                            icon: parent.LayoutMirroring.enabled === (parent.modelData.delta < 0) ? "chevron_right" : "chevron_left"
                                            size: 22
                                            color: Theme.colors.onSurface
                                        }
                                        TapHandler { onTapped: rowItem.scrollRowBy(parent.modelData.delta) }
                                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                                    }
                                }
                            }
                        }
                        Text {
                            // A failed section's row: why it shows nothing.
                            readonly property bool failure: rowItem.kind === HomeRowKind.Failed
                            objectName: failure ? "homeRowFailure_" + rowItem.index : ""
                            x: list.placed(16, width, parent.width)
                            width: Math.min(implicitWidth, parent.width - 40)
                            visible: rowItem.subtitle.length > 0
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            text: rowItem.subtitle
                            color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, failure ? 0.75 : 0.5)
                            font.pixelSize: failure ? 15 : 13
                        }
                        // A failed section's Retry: on the keys' way up and
                        // down like a row of cards; the rows load again and
                        // keep what they show.
                        FocusableButton {
                            id: rowRetry
                            objectName: "homeRowRetry_" + rowItem.index
                            visible: rowItem.kind === HomeRowKind.Failed
                            x: list.placed(16, width, parent.width)
                            padding: 10
                            semanticLabel: L10n.tr.retry
                            pressAction: () => {
                                rowItem.retryHeldKeys = activeFocus
                                homeModel.retryFailedRows()
                            }
                            onActiveFocusChanged: homeModel.rowFocusChanged(rowItem.index, activeFocus)
                            Keys.onUpPressed: event => {
                                list.placement.moveVertically(rowItem.index, true)
                                event.accepted = true
                            }
                            Keys.onDownPressed: event => {
                                list.placement.moveVertically(rowItem.index, false)
                                event.accepted = true
                            }
                            Keys.onLeftPressed: event => {
                                list.placement.leftEdge()
                                event.accepted = true
                            }
                            Row {
                                spacing: 6
                                SfSymbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: "refresh"
                                    size: 18
                                    color: Theme.colors.onSurface
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: L10n.tr.retry
                                    color: Theme.colors.onSurface
                                    font.pixelSize: 15
                                }
                            }
                        }
                        Item { width: 1; height: rowItem.headerBottomMargin }
                        BusyIndicatorRing {
                            visible: rowItem.kind === HomeRowKind.Loading
                            x: list.placed(16, width, parent.width)
                        }
                        LockedFocusRow {
                            id: cardRow
                            visible: rowItem.kind !== HomeRowKind.Loading && rowItem.kind !== HomeRowKind.Failed
                            width: parent.width
                            height: rowItem.focusRowHeight
                            items: rowItem.cards
                            keyRole: "key"
                            hubKey: rowItem.hubKey
                            itemExtent: rowItem.itemExtent
                            spacing: rowItem.spacing
                            leadingPadding: rowItem.leadingPadding
                            leftPadding: 16
                            rightPadding: 20
                            focus: true
                            itemDelegate: rowItem.kind === HomeRowKind.Media ? mediaCard : tileCard
                            selectAction: (i, data) => {
                                const path = homeModel.activate(rowItem.index, i)
                                if (path.length > 0)
                                    AppRouter.push(path)
                            }
                            // The live TV row's tiles have no menu.
                            longPressAction: rowItem.kind === HomeRowKind.LiveTv ? null : (i, data) => list.contextRequested(rowItem.index, i)
                            focusedItemAction: (i, data) => homeModel.cardFocused(rowItem.index, i)
                            rowFocusAction: focused => {
                                homeModel.rowFocusChanged(rowItem.index, focused)
                                if (focused)
                                    homeModel.cardFocused(rowItem.index, cardRow.focusedIndex)
                            }
                            verticalNavigation: up => {
                                list.placement.moveVertically(rowItem.index, up)
                                return true
                            }
                            leftEdgeAction: () => list.placement.leftEdge()
                        }
                        Connections {
                            target: cardRow.listView
                            function onContentXChanged() {
                                const strip = cardRow.listView
                                homeModel.maybeLoadMore(rowItem.index, strip.contentWidth - strip.width - (strip.contentX - strip.originX))
                            }
                        }
                    }
                }
            }
        }
    }

    // The pinned row information: the selected item's information area over
    // the rows, inset by 16 at the right and 8 at the bottom.
    Loader {
        objectName: "homeInfoHeader"
        active: homeModel.listLayout.infoHeaderShown
        visible: active
        x: list.placed(homeModel.listLayout.rowLeftInset + 16, width, list.width)
        y: homeModel.listLayout.headerTop
        width: list.width - homeModel.listLayout.rowLeftInset - 32
        sourceComponent: InfoArea {
            readonly property var selected: homeModel.selectedItem
            item: selected && selected.Id ? selected : null
        }
    }
}
