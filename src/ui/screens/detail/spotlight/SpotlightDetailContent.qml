import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The spotlight detail layout: the backdrop, a hero column (tagline, title
// or logo, facts, ratings, overview, actions) and under it the strip of
// summary cards; a card opens its section view, a page of its own on the
// root stack. The page model gives every text, size and action; this places
// them.
FocusScope {
    id: root
    objectName: "spotlightDetailContent"
    property ItemDetailScreenModel screenModel: null
    property ItemDetailViewModel viewModel: null
    property bool compact: false
    property bool tv: false
    property bool routeActive: true
    readonly property alias page: pageModel
    readonly property alias actionRow: actions
    readonly property alias strip: cardRepeater
    readonly property bool landscape: !Theme.isPhoneLayout || width > height
    readonly property DetailHeroTexts hero: pageModel.hero
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    readonly property real startInset: root.landscape ? (pageModel.navbarLeft ? 120 : 40) : 20

    SpotlightDetailPage {
        id: pageModel
        screenModel: root.screenModel
        landscape: root.landscape
        screenWidth: root.width
        screenHeight: root.height
        stripWidth: Math.max(0, root.width - (root.landscape ? root.startInset + 40 : 0))
        onSectionViewRequested: AppRouter.pushPage("SpotlightSectionScreen", pageModel)
        onCardFocusRequested: index => root.focusCard(index)
        onRouteRequested: route => AppRouter.push(route)
    }

    onWidthChanged: pageModel.setViewScreen(width, height)
    onHeightChanged: pageModel.setViewScreen(width, height)

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }
    DetailBackdrop {
        anchors.fill: parent
        visible: !!root.screenModel && root.screenModel.backdropEnabled
        url: pageModel.personBackdropUrl.length > 0 ? pageModel.personBackdropUrl
                                                    : (root.screenModel ? root.screenModel.backdropUrl : "")
        blurSigma: 0
        fadeDuration: 0
        // The picture stands at the end edge, away from the hero.
        horizontalAlignment: !root.landscape ? Image.AlignHCenter : (root.rightToLeft ? Image.AlignLeft : Image.AlignRight)
        verticalAlignment: root.landscape ? Image.AlignVCenter : Image.AlignTop
        dimAlpha: 0.32
    }
    Rectangle {
        objectName: "spotlightShade"
        anchors.fill: parent
        // Darkest behind the hero: from the start edge in landscape.
        readonly property bool fromRight: root.landscape && root.rightToLeft
        gradient: Gradient {
            orientation: root.landscape ? Gradient.Horizontal : Gradient.Vertical
            GradientStop {
                position: 0.0
                color: Theme.withOpacity(Theme.colors.background, root.landscape ? 0.58 : 0.09)
            }
            GradientStop { position: 0.6; color: Theme.withOpacity(Theme.colors.background, 0.26) }
            GradientStop {
                position: 1.0
                color: Theme.withOpacity(Theme.colors.background, root.landscape ? 0 : 0.49)
            }
        }
        // The same shade turned over: a horizontal gradient read from the right.
        rotation: fromRight ? 180 : 0
    }

    Flickable {
        id: scroller
        objectName: "spotlightScroller"
        anchors.fill: parent
        contentHeight: column.y + column.height + 40
        interactive: !root.tv
        clip: true
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true

        Column {
            id: column
            anchors.left: parent.left
            anchors.leftMargin: root.landscape ? root.startInset : 0
            y: root.landscape ? 84 : root.height * 0.26 + 60
            width: root.landscape ? pageModel.heroWidth : root.width
            spacing: 8

            Column {
                id: heroColumn
                objectName: "spotlightHero"
                // 40 px kept at the end edge in landscape.
                x: root.landscape ? (root.rightToLeft ? 40 : 0) : 20
                width: parent.width - 40
                spacing: 8
                Text {
                    objectName: "spotlightTagline"
                    visible: text.length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft // mirrored with the layout, a Latin text too
                    text: root.hero.tagline.toUpperCase()
                    textFormat: Text.PlainText
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    font.weight: Font.Bold
                    font.letterSpacing: L10n.letterSpacingFor(text, 3)
                    color: Theme.colors.accent
                }
                Text {
                    objectName: "spotlightSeriesName"
                    visible: text.length > 0 && root.hero.seriesLogoUrl.length === 0
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft // mirrored with the layout, a Latin text too
                    text: root.hero.seriesName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.letterSpacing: L10n.letterSpacingFor(text, 1.2)
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
                LogoView {
                    objectName: "spotlightSeriesLogo"
                    x: root.rightToLeft ? parent.width - width : 0
                    visible: root.hero.seriesLogoUrl.length > 0
                    maxWidth: root.landscape ? 360 : 260
                    maxHeight: root.landscape ? 90 : 64
                    horizontalAlignment: root.rightToLeft ? Image.AlignRight : Image.AlignLeft
                    source: root.hero.seriesLogoUrl
                }
                LogoView {
                    objectName: "spotlightLogo"
                    x: root.rightToLeft ? parent.width - width : 0
                    visible: root.hero.logoUrl.length > 0
                    maxWidth: (root.landscape ? 360 : 260) * (pageModel.desktopScale > 1.1 ? 0.7 : 1)
                    maxHeight: (root.landscape ? 90 : 64) * (pageModel.desktopScale > 1.1 ? 0.7 : 1)
                    horizontalAlignment: root.rightToLeft ? Image.AlignRight : Image.AlignLeft
                    source: root.hero.logoUrl
                }
                // A person: the round portrait beside the name and dates.
                Row {
                    id: titleRow
                    width: parent.width
                    spacing: portrait.visible ? 24 : 0
                    PersonPortrait {
                        id: portrait
                        objectName: "spotlightPortrait"
                        visible: pageModel.itemType === "Person"
                        width: visible ? 126 : 0
                        height: width
                        anchors.verticalCenter: parent.verticalCenter
                        source: root.hero.posterUrl
                    }
                    Column {
                        width: titleRow.width - portrait.width - titleRow.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            objectName: "spotlightTitle"
                            visible: root.hero.logoUrl.length === 0
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft // mirrored with the layout, a Latin text too
                            text: root.hero.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: root.landscape ? 36 : 28
                            font.weight: Font.Bold
                            color: Theme.isNeonPulse ? Theme.colors.accent : "white"
                        }
                        Text {
                            objectName: "spotlightPersonDates"
                            visible: text.length > 0
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft // mirrored with the layout
                            text: root.hero.personDates
                            textFormat: Text.PlainText
                            color: Theme.withOpacity(Theme.colors.onBackground, 0.75)
                        }
                    }
                }
                ModernFactsRow {
                    objectName: "spotlightFacts"
                    width: parent.width
                    facts: root.hero.facts
                }
                Text {
                    objectName: "spotlightTechnical"
                    visible: text.length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft // mirrored with the layout
                    text: [root.hero.fileSize].concat(root.hero.technicalChips).filter(t => t.length > 0).join("  ·  ")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.75)
                }
                RatingMarks {
                    objectName: "spotlightRatings"
                    visible: count > 0
                    width: parent.width
                    marks: root.hero.ratings
                    showRatingLabels: root.hero.ratingLabels
                    showRatingBadges: root.hero.ratingBadges
                }
                ExpandableBiography {
                    id: overview
                    objectName: "spotlightOverview"
                    visible: root.hero.overview.length > 0
                    width: root.landscape ? Math.min(800, parent.width) : parent.width
                    x: root.rightToLeft ? parent.width - width : 0
                    text: root.hero.overview
                    collapsedLines: root.screenModel ? root.screenModel.collapsedLines : 4
                    fontSize: Theme.text.bodyMedium.size || 14
                    textColor: Theme.withOpacity(Theme.colors.onBackground, 0.85)
                    logic.hasUp: true
                    logic.hasDown: true
                    logic.hasLeft: pageModel.navbarLeft
                    Connections {
                        target: overview.logic
                        function onUp() { NavigationChrome.focusNavbar() }
                        function onDown() { if (actions.primary) actions.primary.forceActiveFocus() }
                        function onLeft() { NavigationChrome.focusNavbar() }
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
                Item { width: 1; height: 8 }
                DetailActionRow {
                    id: actions
                    objectName: "detailActions"
                    width: parent.width
                    focus: true
                    centred: false
                    margin: 0
                    compact: root.compact
                    screenModel: root.screenModel
                    forcedCount: pageModel.actionCount
                    overflowMenu: true
                    sidebarAction: () => { if (pageModel.navbarLeft) NavigationChrome.focusNavbar() }
                    upAction: () => { if (overview.visible && overview.overflows) overview.forceActiveFocus(); else NavigationChrome.focusNavbar() }
                    downAction: () => { if (!root.focusCard(0)) NavigationChrome.focusNavbar() }
                }
            }
            Item { width: 1; height: 12 }

            Flickable {
                id: stripView
                objectName: "spotlightStrip"
                // Wider than the hero column: it reaches from the start inset
                // to 40 px before the end edge.
                x: root.rightToLeft ? parent.width - width : 0
                width: pageModel.stripWidth
                height: pageModel.cardHeight + 16
                contentWidth: cardRow.width + 2 * pageModel.stripPadding
                interactive: pageModel.stripScrolls && !root.tv
                clip: false
                // The strip opens at its first card: at the right end in right to left.
                function showStart() { contentX = root.rightToLeft ? Math.max(0, contentWidth - width) : 0 }
                onContentWidthChanged: showStart()
                onWidthChanged: showStart()
                Connections {
                    target: root
                    function onRightToLeftChanged() { stripView.showStart() }
                }

                Row {
                    id: cardRow
                    // From the start edge: the right one in right to left.
                    x: root.rightToLeft ? Math.max(stripView.contentWidth, stripView.width) - pageModel.stripPadding - width
                                        : pageModel.stripPadding
                    y: 8
                    spacing: pageModel.cardSpacing
                    Repeater {
                        id: cardRepeater
                        model: pageModel.cards
                        delegate: SpotlightSummaryCard {
                            required property int index
                            required property string cardId
                            required property var model
                            required property string imageUrl
                            required property string icon
                            objectName: "spotlightCard_" + cardId
                            title: model.title
                            summary: model.summary
                            width: pageModel.cardWidth
                            height: pageModel.cardHeight
                            cardImage: imageUrl
                            cardIcon: icon
                            compact: !root.landscape
                            focusExpansion: pageModel.focusExpansion
                            // The neighbour is looked up at the key press: cards
                            // inserted before this one after it was made count too.
                            // Right to left, the next card stands on the left.
                            function step(event, forward) {
                                const target = cardRepeater.itemAt(forward ? index + 1 : index - 1)
                                if (target)
                                    target.forceActiveFocus()
                                event.accepted = !!target
                            }
                            Keys.onLeftPressed: event => step(event, root.rightToLeft)
                            Keys.onRightPressed: event => step(event, !root.rightToLeft)
                            onActivated: pageModel.openCard(index)
                            onUpPressed: { if (actions.primary) actions.primary.forceActiveFocus() }
                            onActiveFocusChanged: {
                                if (!activeFocus)
                                    return
                                root.ensureVisible(this)
                                if (stripView.contentWidth > stripView.width)
                                    stripView.contentX = Math.max(0, Math.min(x - 20, stripView.contentWidth - stripView.width))
                            }
                        }
                    }
                }
            }
        }
    }

    function ensureVisible(item) {
        const y = item.mapToItem(column, 0, 0).y + column.y
        if (y + item.height + 40 > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(scroller.contentHeight - scroller.height, y + item.height + 40 - scroller.height)
        else if (y < scroller.contentY)
            scroller.contentY = Math.max(0, y - 40)
    }

    function focusCard(index) {
        const card = cardRepeater.itemAt(index)
        if (!card)
            return false
        card.forceActiveFocus()
        return true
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
}
