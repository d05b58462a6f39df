import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/seerr/browse": the request service's poster grid of films or series,
// maybe narrowed to a genre, studio, network or keyword, with its toolbar
// (home, sort and filter, settings), the availability chips, the letter
// picker and a line of counts. Loading, paging and filtering are the screen
// model's; a card opens the title's page.
FocusScope {
    id: page
    objectName: "seerrBrowseScreen"
    property RoutePage route
    readonly property alias screenModel: screen
    property Item allLetter: null
    focus: true

    SeerrBrowseScreenModel {
        id: screen
        route: page.route
        windowWidth: page.Window.width > 0 ? page.Window.width : page.width
        windowHeight: page.Window.height > 0 ? page.Window.height : page.height
        gridWidth: page.width
        onLaidOutCheckWanted: Qt.callLater(page.checkFill)
    }
    readonly property var letters: ["", "#"].concat("ABCDEFGHIJKLMNOPQRSTUVWXYZ".split(""))
    readonly property var chipLabels: [L10n.tr.all, L10n.tr.seerrAvailableStatus, L10n.tr.seerrRequestedStatus]

    function checkFill() {
        if (grid.visible)
            screen.checkFill(grid.contentHeight + grid.topMargin + grid.bottomMargin - grid.height)
    }
    function focusGrid() {
        if (grid.visible && grid.count > 0)
            grid.forceActiveFocus()
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    NavigationLayout {
        id: navLayout
        anchors.fill: parent
        route: page.route
        currentRoute: "/seerr/browse"
        focus: true

        QuickReturnWrapper {
            id: quickReturn
            anchors.fill: parent
            flickable: grid
            route: page.route
            returnFocusItem: page.allLetter
            focus: true

            NavbarContentHook { onFocusContentRequested: homeButton.forceActiveFocus() }

            Column {
                anchors.fill: parent

                // ---- header -------------------------------------------------------------------
                FocusScope {
                    id: header
                    width: parent.width
                    height: headerColumn.height
                    focus: true
                    Column {
                        id: headerColumn
                        x: screen.compact ? 16 : 60
                        width: parent.width - 2 * x
                        topPadding: navLayout.toolbarHeight + (screen.compact ? 8 : 12)
                        bottomPadding: 4
                        spacing: 6
                        Text {
                            objectName: "seerrBrowseTitle"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            textFormat: Text.PlainText
                            text: screen.title
                            elide: Text.ElideRight
                            color: Theme.colors.onSurface
                            font.pixelSize: 26
                            font.weight: L10n.weightFor(text, Font.Light)
                        }
                        // The focused or hovered title.
                        Item {
                            objectName: "seerrBrowseHud"
                            visible: !screen.compact
                            width: parent.width
                            height: 56
                            Column {
                                id: hud
                                width: parent.width
                                spacing: 2
                                opacity: 1
                                Text {
                                    objectName: "seerrBrowseHudTitle"
                                    width: parent.width
                                    textFormat: Text.PlainText
                                    text: screen.focusedTitle
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: Theme.colors.onSurface
                                    font.pixelSize: 20
                                    font.weight: Font.DemiBold
                                }
                                Flow {
                                    width: parent.width
                                    spacing: 8
                                    visible: screen.focusedKey.length > 0
                                    Text {
                                        visible: screen.focusedYear.length > 0
                                        textFormat: Text.PlainText
                                        text: screen.focusedYear
                                        font.pixelSize: 14; font.weight: Font.Medium
                                        color: Theme.withOpacity(Theme.colors.onSurface, 179 / 255)
                                    }
                                    Row {
                                        visible: screen.focusedVote.length > 0
                                        spacing: 2
                                        SfSymbol { icon: "star"; size: 14; color: "#FF9800"; anchors.verticalCenter: parent.verticalCenter }
                                        Text {
                                            textFormat: Text.PlainText
                                            text: screen.focusedVote
                                            font.pixelSize: 14; font.weight: Font.Medium
                                            color: Theme.withOpacity(Theme.colors.onSurface, 179 / 255)
                                        }
                                    }
                                    Rectangle {
                                        visible: screen.focusedBadge > 0
                                        width: badgeText.implicitWidth + 12
                                        height: badgeText.implicitHeight + 4
                                        radius: Theme.radius(4)
                                        color: screen.focusedBadge === 1 ? Theme.semantic.statusDownloading : Theme.semantic.statusAvailable
                                        Text {
                                            id: badgeText
                                            anchors.centerIn: parent
                                            textFormat: Text.PlainText
                                            text: screen.focusedBadge === 1 ? L10n.tr.seerrRequestedStatus : L10n.tr.seerrAvailableStatus
                                            font.pixelSize: 11; font.weight: Font.Black
                                            color: Theme.colors.onSurface
                                        }
                                    }
                                    Text {
                                        visible: screen.focusedKind.length > 0
                                        textFormat: Text.PlainText
                                        text: screen.focusedKind
                                        font.pixelSize: 14; font.weight: Font.Medium
                                        color: Theme.withOpacity(Theme.colors.onSurface, 179 / 255)
                                    }
                                }
                            }
                            SequentialAnimation {
                                id: crossFade
                                NumberAnimation { target: hud; property: "opacity"; to: 0.0; duration: 100 }
                                NumberAnimation { target: hud; property: "opacity"; to: 1.0; duration: 100 }
                            }
                            Connections {
                                target: screen
                                function onFocusedChanged() { crossFade.restart() }
                            }
                        }
                        // Toolbar, with the chips inline when there is room, else below it.
                        Item {
                            id: controls
                            width: parent.width
                            height: screen.chipsInline ? 42 : 42 + 8 + chips.height
                            Row {
                                id: toolbar
                                x: screen.chipsInline ? 0 : (parent.width - width) / 2
                                spacing: 4
                                SeerrBrowseToolbarButton {
                                    id: homeButton
                                    objectName: "seerrBrowseHome"
                                    focus: true
                                    icon: "home"
                                    label: L10n.tr.home
                                    focusColor: screen.focusColor
                                    KeyNavigation.right: sortButton
                                    KeyNavigation.down: screen.chipsInline ? letterList : chipAll
                                    onActivated: AppRouter.go("/home")
                                }
                                SeerrBrowseToolbarButton {
                                    id: sortButton
                                    objectName: "seerrBrowseSort"
                                    icon: "sort"
                                    label: L10n.tr.sortAndFilter
                                    focusColor: screen.focusColor
                                    KeyNavigation.left: homeButton
                                    KeyNavigation.right: settingsButton
                                    KeyNavigation.down: homeButton.KeyNavigation.down
                                    onActivated: if (screen.hasViewModel) sortDialog.open()
                                }
                                SeerrBrowseToolbarButton {
                                    id: settingsButton
                                    objectName: "seerrBrowseSettings"
                                    icon: "settings"
                                    label: L10n.tr.seerrSettings
                                    focusColor: screen.focusColor
                                    KeyNavigation.left: sortButton
                                    KeyNavigation.right: screen.chipsInline ? chipAll : null
                                    KeyNavigation.down: homeButton.KeyNavigation.down
                                    onActivated: settingsDialog.open()
                                }
                            }
                            Row {
                                id: chips
                                x: screen.chipsInline ? toolbar.width + 16 : (parent.width - width) / 2
                                y: screen.chipsInline ? (toolbar.height - height) / 2 : toolbar.height + 8
                                spacing: 6
                                SeerrBrowseFilterChip {
                                    id: chipAll
                                    objectName: "seerrBrowseChip_0"
                                    label: L10n.tr.all
                                    selected: screen.filter === 0
                                    focusColor: screen.focusColor
                                    KeyNavigation.left: screen.chipsInline ? settingsButton : null
                                    KeyNavigation.right: chipAvailable
                                    KeyNavigation.up: screen.chipsInline ? null : homeButton
                                    KeyNavigation.down: letterList
                                    onActivated: screen.setFilter(0)
                                }
                                SeerrBrowseFilterChip {
                                    id: chipAvailable
                                    objectName: "seerrBrowseChip_1"
                                    label: L10n.tr.seerrAvailableStatus
                                    selected: screen.filter === 1
                                    focusColor: screen.focusColor
                                    KeyNavigation.left: chipAll
                                    KeyNavigation.right: chipRequested
                                    KeyNavigation.up: chipAll.KeyNavigation.up
                                    KeyNavigation.down: letterList
                                    onActivated: screen.setFilter(1)
                                }
                                SeerrBrowseFilterChip {
                                    id: chipRequested
                                    objectName: "seerrBrowseChip_2"
                                    label: L10n.tr.seerrRequestedStatus
                                    selected: screen.filter === 2
                                    focusColor: screen.focusColor
                                    KeyNavigation.left: chipAvailable
                                    KeyNavigation.up: chipAll.KeyNavigation.up
                                    KeyNavigation.down: letterList
                                    onActivated: screen.setFilter(2)
                                }
                            }
                        }
                        ListView {
                            id: letterList
                            objectName: "seerrAlphaPicker"
                            width: parent.width
                            height: 34
                            orientation: ListView.Horizontal
                            spacing: 2
                            clip: true
                            keyNavigationEnabled: true
                            highlightFollowsCurrentItem: false
                            model: page.letters
                            KeyNavigation.up: screen.chipsInline ? homeButton : chipAll
                            Keys.onDownPressed: event => { if (grid.visible && grid.count > 0) page.focusGrid(); else event.accepted = false }
                            delegate: SeerrBrowseControl {
                                id: letterButton
                                required property string modelData
                                required property int index
                                readonly property bool selected: modelData === page.screenModel.letter
                                objectName: index === 0 ? "seerrAlphaAll" : "seerrAlpha_" + modelData
                                focus: ListView.isCurrentItem
                                label: index === 0 ? L10n.tr.all : modelData
                                focusColor: page.screenModel.focusColor
                                width: Math.max(30, letterText.implicitWidth + 16)
                                height: 34
                                onActiveFocusChanged: if (activeFocus) letterList.currentIndex = index
                                onActivated: page.screenModel.setLetter(modelData)
                                Component.onCompleted: if (index === 0) page.allLetter = letterButton
                                Rectangle {
                                    anchors.fill: parent
                                    radius: Theme.radius(4)
                                    color: letterButton.selected ? Theme.withOpacity(Theme.colors.onSurface, 26 / 255) : "transparent"
                                    border.width: letterButton.highlighted ? 1.5 : 0
                                    border.color: letterButton.focusColor
                                    Behavior on color { ColorAnimation { duration: 120 } }
                                }
                                Text {
                                    id: letterText
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: letterButton.label
                                    wrapMode: Text.NoWrap
                                    font.pixelSize: 15
                                    font.weight: letterButton.selected ? Font.Bold : Font.Medium
                                    color: letterButton.selected ? Theme.semantic.statusDownloading : Theme.withOpacity(Theme.colors.onSurface, 140 / 255)
                                }
                            }
                        }
                    }
                }

                // ---- body ---------------------------------------------------------------------
                Item {
                    id: bodyArea
                    width: parent.width
                    height: parent.height - header.height - statusBar.height

                    SkeletonLibraryGrid {
                        visible: screen.showSkeleton
                        anchors.fill: parent
                        itemCount: 20
                        cardWidth: screen.posterWidth
                        aspectRatio: 2 / 3
                    }
                    Column {
                        visible: !screen.showSkeleton && screen.errorText.length > 0
                        anchors.centerIn: parent
                        spacing: 16
                        Text {
                            objectName: "seerrBrowseError"
                            anchors.horizontalCenter: parent.horizontalCenter
                            textFormat: Text.PlainText
                            text: screen.errorText
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                        }
                        FocusableButton {
                            objectName: "seerrBrowseRetry"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 120
                            height: 40
                            Accessible.name: L10n.tr.retry
                            pressAction: () => screen.retry()
                            Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: L10n.tr.retry; color: Theme.colors.onSurface }
                        }
                    }
                    Text {
                        objectName: "seerrBrowseNoResults"
                        visible: screen.noResults
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: L10n.tr.noResults
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    }

                    GridView {
                        id: grid
                        objectName: "seerrBrowseGrid"
                        visible: !screen.showSkeleton && screen.errorText.length === 0 && count > 0
                        width: parent.width
                        leftMargin: screen.inset
                        rightMargin: Math.max(0, screen.inset - screen.gap)
                        height: parent.height
                        cellWidth: screen.cardWidth + screen.gap
                        cellHeight: screen.posterHeight + screen.labelHeight + screen.headroom + 16
                        topMargin: screen.headroom + 20
                        bottomMargin: 16
                        clip: true
                        keyNavigationEnabled: true
                        highlightFollowsCurrentItem: false
                        cacheBuffer: 400
                        model: page.screenModel.cards
                        KeyNavigation.up: letterList
                        onContentYChanged: page.screenModel.scrolled(contentY - originY + topMargin,
                                                                     contentHeight + topMargin + bottomMargin - height)
                        onContentHeightChanged: Qt.callLater(page.checkFill)
                        onHeightChanged: Qt.callLater(page.checkFill)
                        footer: Item {
                            width: grid.width
                            height: page.screenModel.loadingMore ? 72 : 0
                            BusyIndicatorRing {
                                visible: page.screenModel.loadingMore
                                anchors.centerIn: parent
                                width: 24
                                height: 24
                            }
                        }
                        delegate: Item {
                            id: cell
                            required property int index
                            required property var model
                            width: grid.cellWidth
                            height: grid.cellHeight
                            MediaCard {
                                objectName: "seerrBrowseCard_" + cell.model.key
                                focus: cell.GridView.isCurrentItem
                                cardWidth: page.screenModel.cardWidth
                                aspectRatio: 2 / 3
                                title: cell.model.title
                                subtitle: cell.model.subtitle
                                imageUrl: cell.model.imageUrl
                                seerrMediaType: cell.model.mediaType
                                seerrStatus: cell.model.status >= 0 ? cell.model.status : undefined
                                focusColor: page.screenModel.focusColor
                                expandOnFocus: page.screenModel.focusExpansion
                                tapAction: () => {
                                    const location = page.screenModel.activate(cell.index)
                                    if (location.length > 0)
                                        AppRouter.push(location)
                                }
                                hoverStartAction: () => page.screenModel.cardHovered(cell.index)
                                hoverEndAction: () => page.screenModel.hoverEnded(cell.index)
                                keyHandler: (event, released) => {
                                    if (!page.screenModel.isTV || released || !DpadKeys.isBackKey(event.key) || !page.allLetter)
                                        return false
                                    page.allLetter.forceActiveFocus()
                                    return true
                                }
                                onActiveFocusChanged: if (activeFocus) {
                                    grid.currentIndex = cell.index
                                    page.screenModel.cardFocused(cell.index)
                                }
                            }
                        }
                    }
                }

                // ---- counts -------------------------------------------------------------------
                Item {
                    id: statusBar
                    width: parent.width
                    height: 26
                    // The filter at the start, the count at the end (right
                    // to left swaps them).
                    Text {
                        objectName: "seerrBrowseFilter"
                        anchors.left: parent.left
                        anchors.leftMargin: screen.compact ? 16 : 60
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: screen.filterLabel
                        font.pixelSize: 11
                        color: Theme.withOpacity(Theme.colors.onSurface, 77 / 255)
                    }
                    Text {
                        objectName: "seerrBrowseCount"
                        anchors.right: parent.right
                        anchors.rightMargin: screen.compact ? 16 : 60
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: L10n.tr.format("itemsCount", [screen.itemCount])
                        font.pixelSize: 13
                        color: Theme.withOpacity(Theme.colors.onSurface, 115 / 255)
                    }
                }
            }
        }
    }

    SeerrSortDialog {
        id: sortDialog
        browse: screen
        dialogWidth: screen.dialogWidth
        maxHeight: page.height - 64
    }
    SeerrBrowseSettingsDialog {
        id: settingsDialog
        browse: screen
        dialogWidth: screen.dialogWidth
    }

}
