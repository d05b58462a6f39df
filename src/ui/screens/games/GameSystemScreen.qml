import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A system's games: the system's name and a search field, on large screens
// the heads-up display of the game at rest, the back button and the letter
// bar, then the grid of box-art posters. Up and Down move between search,
// letters and grid; Select on a poster opens the game's page.
FocusScope {
    id: page
    objectName: "gameSystemScreen"
    property RoutePage route
    focus: true

    GameSystemScreenModel {
        id: screen
        route: page.route
    }
    readonly property var grid: screen.layout(width, height, 1)
    readonly property real s: grid.scale
    readonly property bool sideBySide: !grid.compact && width - 2 * grid.sidePadding >= 700 * s
    readonly property real searchWidth: Math.min(400 * s, (width - 2 * grid.sidePadding - 220 * s) / 2)

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    // The settled game's artwork, blurred, behind a veil: its screenshot,
    // else its title screen, else its box art, over a gradient of its colour.
    Item {
        id: backdrop
        objectName: "gameSystemBackdrop"
        anchors.fill: parent
        clip: true
        visible: page.grid.showBackdrop && backdropTimer.settled.length > 0
        readonly property var roles: ["snap", "title", "boxart"]
        readonly property var fallbacks: ["", "", backdropTimer.settledUrl]
        readonly property int blurAmount: 16
        // Roles before this one failed for the settled game.
        property int from: 0
        readonly property int step: visible ? (screen.artwork.revision, screen.artwork.artworkStep(backdropTimer.settled, roles, fallbacks, from))
                                            : roles.length
        Rectangle {
            anchors.centerIn: parent
            width: Math.hypot(parent.width, parent.height)
            height: width
            // A vertical gradient turned to run from the top-left corner to the bottom-right one.
            rotation: Math.atan2(parent.height, parent.width) * 180 / Math.PI - 90
            gradient: Gradient {
                GradientStop { position: 0; color: backdropTimer.settledColor }
                GradientStop { position: 1; color: Qt.tint(backdropTimer.settledColor, Theme.withOpacity(Theme.colors.background, 0.7)) }
            }
        }
        RetroArtworkImage {
            id: backdropRetro
            objectName: "gameSystemBackdropRetroArt"
            anchors.fill: parent
            artwork: screen.artwork
            gameId: backdrop.step < backdrop.roles.length ? backdropTimer.settled : ""
            role: backdrop.roles[Math.min(backdrop.step, backdrop.roles.length - 1)]
            fallbackAddress: backdrop.fallbacks[Math.min(backdrop.step, backdrop.roles.length - 1)]
            decodeWidth: backdrop.blurAmount > 0 ? 480 : 960
            blurSigma: backdrop.blurAmount
            onFailed: Qt.callLater(() => backdrop.from = backdrop.step + 1)
        }
        ArtworkImage {
            anchors.fill: parent
            active: screen.artworkActive && backdrop.visible && !backdropRetro.managed && backdropRetro.address.length > 0
            source: backdropRetro.address
            authorization: true
            decodeWidth: backdrop.blurAmount > 0 ? 480 : 960
            blurSigma: backdrop.blurAmount
            onStatusChanged: if (status === Image.Error) Qt.callLater(() => backdrop.from = backdrop.step + 1)
        }
    }
    // The veil over the backdrop; without one it would lay the page's colour
    // over itself, a blended layer of the whole window in every frame for nothing.
    Rectangle {
        anchors.fill: parent
        visible: backdrop.visible
        color: Theme.colors.background
        opacity: 0.54
    }
    // The backdrop follows a game only after it rested 700 ms.
    Timer {
        id: backdropTimer
        property string settled
        property string settledUrl
        property color settledColor: Theme.colors.background
        property string pending
        interval: 700
        onTriggered: {
            if (pending === screen.activeGameId && pending.length > 0) {
                const at = posters.currentIndex
                const cell = at >= 0 && at < posters.count ? posters.itemAtIndex(at) : null
                settledUrl = cell?.imageUrl ?? ""
                settledColor = cell?.color ?? Theme.colors.background
                backdrop.from = 0
                settled = pending
            }
        }
    }
    // Off TV the letter bar's "all" takes the focus once the games are in, on TV the first poster.
    property bool focusedOnce: false
    Connections {
        target: screen
        function onChanged() {
            if (!screen.loading && !screen.failed && !page.focusedOnce) {
                page.focusedOnce = true
                Qt.callLater(() => FocusEnvironment.isTV && screen.gameCount > 0 ? posters.focusGrid() : letters.focusSelected())
            }
            if (screen.activeGameId.length === 0) {
                backdropTimer.stop()
                backdropTimer.settled = ""
                backdropTimer.pending = ""
            } else if (screen.activeGameId !== backdropTimer.settled && screen.activeGameId !== backdropTimer.pending) {
                backdropTimer.pending = screen.activeGameId
                backdropTimer.restart()
            }
        }
    }

    BusyIndicatorRing {
        anchors.centerIn: parent
        visible: screen.loading
        size: 40
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 12
        visible: !screen.loading && screen.failed
        Text {
            width: parent.width
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            text: L10n.tr.failedToLoadLibrary
            color: Theme.colors.onSurface
            font.pixelSize: 16
        }
        GameActionButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.tr.retry
            pressAction: () => screen.retry()
            focus: parent.visible
        }
    }

    Column {
        id: header
        visible: !screen.loading && !screen.failed
        x: page.grid.sidePadding
        width: page.width - 2 * page.grid.sidePadding
        topPadding: 8
        bottomPadding: 2
        spacing: 0

        Item {
            width: parent.width
            height: page.sideBySide ? Math.max(title.implicitHeight, search.implicitHeight) : title.implicitHeight + 8 + search.implicitHeight
            Text {
                id: title
                objectName: "gameSystemTitle"
                x: page.sideBySide ? page.searchWidth : 0
                width: page.sideBySide ? parent.width - 2 * page.searchWidth : parent.width
                anchors.verticalCenter: page.sideBySide ? parent.verticalCenter : undefined
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                text: screen.systemName
                elide: Text.ElideRight
                color: Theme.colors.onSurface
                font.pixelSize: 26 * page.s
                font.weight: L10n.weightFor(text, Font.Light)
            }
            LocalSearchField {
                id: search
                objectName: "gameSearchField"
                width: page.sideBySide ? page.searchWidth : Math.min(parent.width, 560)
                x: page.sideBySide ? (LayoutMirroring.enabled ? 0 : parent.width - width) : (parent.width - width) / 2
                y: page.sideBySide ? (parent.height - height) / 2 : title.implicitHeight + 8
                onChanged: text => screen.search(text)
                keyHandler: (event, released) => {
                    if (!released && DpadKeys.isDownKey(event.key))
                        return letters.focusSelected()
                    return false
                }
                Keys.onDownPressed: letters.focusSelected()
            }
        }
        // The heads-up display of the game at rest.
        Item {
            id: hud
            objectName: "gameHud"
            visible: page.grid.showDetails
            width: parent.width
            height: visible ? 105 * page.s + 2 : 8
            clip: true
            Column {
                y: 2
                width: parent.width
                spacing: 3
                visible: screen.hudKey.length > 0
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: screen.hudTitle
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    Repeater {
                        model: screen.hudMeta
                        delegate: Row {
                            required property var modelData
                            spacing: 3
                            AdaptiveIcon {
                                visible: modelData.icon.length > 0
                                icon: modelData.icon
                                size: 14
                                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 179 / 255)
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: modelData.text
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 179 / 255)
                            }
                        }
                    }
                }
                Text {
                    width: parent.width
                    visible: screen.hudOverview.length > 0
                    textFormat: Text.PlainText
                    text: screen.hudOverview
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    lineHeight: 1.25
                    font.pixelSize: 13
                    color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 166 / 255)
                }
            }
        }
        Row {
            width: parent.width
            spacing: 10 * page.s
            FocusableToolbarButton {
                id: back
                objectName: "gameSystemBack"
                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                tooltip: L10n.tr.back
                size: 30 * page.s
                iconSize: 20 * page.s
                pressAction: () => AppRouter.popOrHome()
                // The letters follow the button in the reading direction.
                Keys.onRightPressed: event => {
                    if (back.LayoutMirroring.enabled)
                        event.accepted = false
                    else
                        letters.focusSelected()
                }
                Keys.onLeftPressed: event => {
                    if (back.LayoutMirroring.enabled)
                        letters.focusSelected()
                    else
                        event.accepted = false
                }
                Keys.onUpPressed: search.forceActiveFocus()
                Keys.onDownPressed: posters.focusGrid()
            }
            GameAlphaPickerBar {
                id: letters
                width: parent.width - back.width - parent.spacing
                letters: screen.letters
                selectedLetter: screen.selectedLetter
                labelOf: letter => screen.letterLabel(letter)
                scale: page.s
                upAction: () => { search.forceActiveFocus(); return true }
                downAction: () => posters.focusGrid()
                onLetterChosen: letter => {
                    if (letter === screen.selectedLetter)
                        return
                    posters.positionViewAtBeginning()
                    screen.selectLetter(letter)
                }
            }
        }
    }

    Text {
        anchors.centerIn: parent
        visible: !screen.loading && !screen.failed && screen.gameCount === 0
        textFormat: Text.PlainText
        text: L10n.tr.noItemsFound
        color: Theme.colors.onSurface
        font.pixelSize: 16
    }

    // On TV the first back from a poster goes to the selected letter; the next one leaves.
    BackInterceptor {
        stage: BackInterceptor.Inline
        enabled: FocusEnvironment.isTV && posters.activeFocus
        onBackRequested: event => {
            letters.focusSelected()
            event.accepted = true
        }
    }

    GridView {
        id: posters
        objectName: "gamePosterGrid"
        visible: !screen.loading && !screen.failed && screen.gameCount > 0
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        // From the start side: the spacing past the last column lies beyond
        // the end padding.
        anchors.left: parent.left
        anchors.leftMargin: page.grid.sidePadding
        // One pixel more, so that rounding never drops the last column.
        width: page.width - 2 * page.grid.sidePadding + page.grid.crossSpacing + 1
        topMargin: page.grid.topPadding
        bottomMargin: page.grid.bottomPadding
        cellWidth: page.grid.tileWidth + page.grid.crossSpacing
        cellHeight: page.grid.tileHeight + page.grid.mainSpacing
        cacheBuffer: height
        model: screen.games
        keyNavigationEnabled: true
        keyNavigationWraps: false
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        clip: false

        function focusGrid() {
            if (count === 0)
                return false
            if (currentIndex < 0 || currentIndex >= count)
                currentIndex = 0
            forceActiveFocus()
            return true
        }
        function columnOf(index) { return index % page.grid.columns }

        // While the wheel scrolls, the games passing under a still pointer
        // do not take the display; 100 ms after the last step the one under
        // the pointer does.
        property int hoveredIndex: -1
        property bool wheelScrolling: false
        Timer {
            id: wheelPause
            interval: 100
            onTriggered: {
                posters.wheelScrolling = false
                if (posters.hoveredIndex >= 0)
                    screen.activate(posters.hoveredIndex, true)
            }
        }
        WheelHandler {
            target: null
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => {
                posters.wheelScrolling = true
                wheelPause.restart()
                if (posters.hoveredIndex >= 0)
                    screen.deactivate(posters.hoveredIndex)
                event.accepted = false
            }
        }

        // The games around the focus (or the viewport's middle) get their artwork first.
        function scheduleArtwork() {
            screen.artwork.schedulePriority(activeFocus ? currentIndex : -1, page.grid.columns,
                                            contentY + height / 2, cellHeight, false)
        }
        onContentYChanged: scheduleArtwork()
        onCountChanged: scheduleArtwork()
        onCellHeightChanged: scheduleArtwork()

        onActiveFocusChanged: {
            scheduleArtwork()
            if (activeFocus && currentIndex >= 0)
                screen.activate(currentIndex, true)
            else if (!activeFocus && currentIndex >= 0)
                screen.deactivate(currentIndex)
        }
        onCurrentIndexChanged: {
            scheduleArtwork()
            if (activeFocus && currentIndex >= 0) {
                screen.activate(currentIndex, true)
                positionViewAtIndex(currentIndex, GridView.Contain)
            }
        }
        Keys.onPressed: event => {
            if (DpadKeys.isSelectKey(event.key)) {
                if (!event.isAutoRepeat) {
                    const location = screen.gameRoute(currentIndex)
                    if (location.length > 0)
                        AppRouter.push(location)
                }
                event.accepted = true
            } else if (DpadKeys.isUpKey(event.key) && currentIndex < page.grid.columns) {
                letters.focusSelected()
                event.accepted = true
            }
        }
        delegate: Item {
            id: cell
            required property string gameId
            required property string title
            required property string color
            required property string imageUrl
            required property int index
            width: posters.cellWidth
            height: posters.cellHeight
            GamePosterCard {
                objectName: "gamePoster_" + cell.index
                // At the cell's start, its spacing after it.
                anchors.left: parent.left
                width: page.grid.tileWidth
                height: page.grid.tileHeight
                title: cell.title
                gameId: cell.gameId
                imageUrl: cell.imageUrl
                artwork: screen.artwork
                fallbackColor: cell.color
                artworkActive: screen.artworkActive
                focused: posters.activeFocus && posters.currentIndex === cell.index
                onTapped: {
                    posters.currentIndex = cell.index
                    const location = screen.gameRoute(cell.index)
                    if (location.length > 0)
                        AppRouter.push(location)
                }
                onHoverStarted: {
                    posters.hoveredIndex = cell.index
                    if (!posters.wheelScrolling)
                        screen.activate(cell.index, true)
                }
                onHoverEnded: {
                    if (posters.hoveredIndex === cell.index)
                        posters.hoveredIndex = -1
                    if (!focused)
                        screen.deactivate(cell.index)
                }
            }
        }
    }
}
