import QtQuick
import TarvoTV
import TarvoTV.Design

// The minimalist detail layout (kids mode always uses it): the dimmed
// backdrop, and at the bottom of the page the logo or title, the ratings,
// a few action buttons and, for series, seasons and episodes, the episode
// rail; in landscape an episode's still stands beside the text. The page
// model gives every text and figure; this places them.
FocusScope {
    id: root
    objectName: "minimalistDetailContent"
    property ItemDetailScreenModel screenModel: null
    property ItemDetailViewModel viewModel: null
    property bool compact: false
    property bool tv: false
    property bool routeActive: true
    readonly property alias page: pageModel
    readonly property alias actionRow: actions
    readonly property alias episodesSection: episodes
    readonly property bool landscape: !Theme.isPhoneLayout || width > height
    readonly property MinimalistFrame frame: pageModel.frame

    MinimalistDetailPage {
        id: pageModel
        screenModel: root.screenModel
        landscape: root.landscape
        compact: root.compact
        screenWidth: root.width
        screenHeight: root.height
        routeActive: root.routeActive
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }
    DetailBackdrop {
        anchors.fill: parent
        visible: !!root.screenModel && root.screenModel.backdropEnabled
        url: (root.screenModel ? root.screenModel.backdropUrl : "") || pageModel.itemBackdropUrl
        blurSigma: 0
        fadeDuration: 350
        horizontalAlignment: root.landscape ? Image.AlignRight : Image.AlignHCenter
        verticalAlignment: root.landscape ? Image.AlignVCenter : Image.AlignTop
        dimAlpha: pageModel.dimAlpha
    }

    function focusPrimary() {
        if (actions.primary) {
            actions.primary.forceActiveFocus()
            return true
        }
        return false
    }

    Column {
        id: stack
        // Anchored, so that a right-to-left layout swaps the sides.
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.frame.left
        anchors.rightMargin: root.frame.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.frame.bottom

        Row {
            id: upper
            width: stack.width
            spacing: still.visible ? 48 : 0

            Column {
                id: textBlock
                objectName: "minimalistBranding"
                anchors.bottom: parent.bottom
                width: Math.min(760, upper.width - (still.visible ? still.width + upper.spacing : 0))

                LogoView {
                    id: logo
                    objectName: "minimalistLogo"
                    visible: pageModel.brandingLogoUrl.length > 0
                    maxWidth: root.frame.logoWidth
                    maxHeight: root.frame.logoHeight
                    horizontalAlignment: Image.AlignLeft
                    verticalAlignment: Image.AlignBottom
                    source: pageModel.brandingLogoUrl
                }
                Text {
                    objectName: "minimalistTitle"
                    visible: pageModel.brandingLogoUrl.length === 0
                    width: textBlock.width
                    text: pageModel.brandingTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    lineHeight: 1.05
                    font.pixelSize: root.frame.titleSize
                    font.weight: Font.Bold
                    color: Theme.colors.onSurface
                    style: Text.Raised
                    styleColor: "#99000000"
                }
                Item {
                    width: 1
                    height: pageModel.episodeName.length > 0 ? root.frame.episodeNameGap : 0
                }
                Text {
                    objectName: "minimalistEpisodeName"
                    visible: pageModel.episodeName.length > 0
                    width: textBlock.width
                    text: pageModel.episodeName
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    lineHeight: 1.05
                    font.pixelSize: root.frame.episodeNameSize
                    font.weight: Font.DemiBold
                    color: Theme.colors.onSurface
                    style: Text.Raised
                    styleColor: "#99000000"
                }
                Item {
                    width: 1
                    height: ratings.visible ? root.frame.ratingsGap : 0
                }
                RatingMarks {
                    id: ratings
                    objectName: "minimalistRatings"
                    visible: count > 0
                    width: textBlock.width
                    marks: pageModel.hero.ratings
                    showRatingLabels: pageModel.hero.ratingLabels
                    showRatingBadges: pageModel.hero.ratingBadges
                }
                Item {
                    width: 1
                    height: root.frame.actionsGap
                }
                DetailActionRow {
                    id: actions
                    objectName: "detailActions"
                    width: textBlock.width
                    focus: true
                    centred: false
                    margin: 0
                    compact: root.compact
                    screenModel: root.screenModel
                    forcedCount: pageModel.maxActions
                    sidebarAction: () => { if (pageModel.navbarLeft) NavigationChrome.focusNavbar() }
                    upAction: () => NavigationChrome.focusNavbar()
                    downAction: () => { if (!episodes.enter()) NavigationChrome.focusNavbar() }
                }
            }
            ArtworkImage {
                id: still
                objectName: "minimalistEpisodeStill"
                visible: root.landscape && pageModel.episodeStillUrl.length > 0
                anchors.bottom: parent.bottom
                width: visible ? pageModel.episodeStillWidth : 0
                height: width * 9 / 16
                source: visible ? pageModel.episodeStillUrl : ""
                cornerRadius: 18
                authorization: true
            }
        }
        Item {
            width: 1
            height: episodes.shown ? root.frame.railGap : 0
        }
        MinimalistEpisodesSection {
            id: episodes
            width: stack.width
            rail: pageModel.hasEpisodes ? pageModel.episodes : null
            exitUp: () => root.focusPrimary()
            menuAction: index => root.openEpisodeMenu(index)
            onWidthChanged: if (rail) rail.availableWidth = width
            onRailChanged: if (rail) rail.availableWidth = width
        }
    }

    // An episode card's context menu over the page; built when a menu first
    // opens, and kept.
    property var contextItem: ({})
    property Item contextReturn: null
    function openEpisodeMenu(index) {
        const item = pageModel.episodes.contextItem(index)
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
                onCloseRequested: root.closeContextMenu()
            }
            BackInterceptor {
                stage: BackInterceptor.Inline
                enabled: menuLayer.visible
                onBackRequested: event => { root.closeContextMenu(); event.accepted = true }
            }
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
}
