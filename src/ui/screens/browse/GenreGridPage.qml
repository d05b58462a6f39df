import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The genre grids of "/genres" and of "/library/:libraryId/genres": the
// header with Home (or Back) and the title over a grid of picture cards, or
// the loading placeholders, the failure with Retry, or no genres.
FocusScope {
    id: page
    objectName: "genreGridScreen"
    property RoutePage route
    readonly property bool isTV: FocusEnvironment.isTV
    readonly property bool compact: !isTV && (FocusEnvironment.isPhone || width < 600)
    readonly property int bodyState: screen.body

    focus: true

    GenreGridScreenModel {
        id: screen
        route: page.route
    }

    PageBackground {
        anchors.fill: parent
    }
    BrowsingBackdropLayer {
        anchors.fill: parent
        backdrop: screen.backdrop
        compact: page.compact
        veilAlpha: 140
        plainAlpha: 191
    }

    property bool gridFocusedOnce: false
    Connections {
        target: screen
        function onChanged() {
            if (page.bodyState === GenreGridScreenModel.Grid && !page.gridFocusedOnce) {
                page.gridFocusedOnce = true
                Qt.callLater(() => { if (grid.count > 0) { grid.currentIndex = 0; grid.forceActiveFocus() } })
            }
        }
    }

    // From the reading start: the title at the right, right to left.
    Row {
        id: header
        anchors.left: parent.left
        anchors.leftMargin: page.compact ? 16 : 60
        y: page.compact ? 8 : 20
        height: 48
        spacing: 12
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            FocusableToolbarButton {
                id: homeButton
                objectName: "genresHome"
                anchors.verticalCenter: parent.verticalCenter
                icon: screen.libraryPage && !page.isTV ? (LayoutMirroring.enabled ? "arrow_forward" : "arrow_back") : "home"
                tooltip: screen.libraryPage && !page.isTV ? L10n.tr.back : L10n.tr.home
                size: 42
                iconSize: 24
                pressAction: function() {
                    if (screen.libraryPage && !page.isTV)
                        AppRouter.pop()
                    else
                        AppRouter.go("/home")
                }
                KeyNavigation.down: grid
                KeyNavigation.right: settingsButton.visible ? settingsButton : null
            }
            // The server-wide page: its display settings beside Home.
            FocusableToolbarButton {
                id: settingsButton
                objectName: "genresDisplaySettings"
                visible: !screen.libraryPage
                anchors.verticalCenter: parent.verticalCenter
                icon: "settings"
                tooltip: L10n.tr.displaySettings
                size: 42
                iconSize: 24
                pressAction: function() { AppDialogs.requestPanel("settings") }
                KeyNavigation.down: grid
                KeyNavigation.left: homeButton
            }
        }
        Text {
            objectName: "genresTitle"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: screen.title
            color: Theme.colors.onSurface
            font.pixelSize: 26
            font.weight: L10n.weightFor(text, Font.Light)
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width

        SkeletonLibraryGrid {
            anchors.fill: parent
            anchors.leftMargin: page.compact ? 16 : 60
            anchors.rightMargin: anchors.leftMargin
            visible: page.bodyState === GenreGridScreenModel.Loading
            cardWidth: screen.cardWidth
            aspectRatio: 16 / 9
            itemCount: 20
        }
        Column {
            anchors.centerIn: parent
            visible: page.bodyState === GenreGridScreenModel.Failed
            spacing: 16
            Text {
                objectName: "genresFailed"
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: "Could not load genres."
                color: Theme.colors.onSurface
                font.pixelSize: 16
            }
            FocusableButton {
                objectName: "genresRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 160
                height: 44
                Accessible.name: L10n.tr.retry
                pressAction: function() { screen.retry() }
                Rectangle { anchors.fill: parent; radius: Theme.radius(22); color: Theme.colors.accent }
                Text {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: L10n.tr.retry
                    color: Theme.colors.onAccent
                    font.pixelSize: 16
                }
            }
        }
        Text {
            objectName: "genresEmpty"
            anchors.centerIn: parent
            visible: page.bodyState === GenreGridScreenModel.Empty
            textFormat: Text.PlainText
            text: L10n.tr.noGenresFound
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            font.pixelSize: 16
        }

        GridView {
            id: grid
            objectName: "genreGrid"
            readonly property var geometry: (screen.cardWidth, screen.aspectRatio, screen.geometry(body.width, page.compact))
            readonly property int columns: geometry.columns || 2
            visible: page.bodyState === GenreGridScreenModel.Grid
            anchors.fill: parent
            clip: true
            leftMargin: geometry.inset || 60
            rightMargin: (geometry.inset || 60) - (geometry.spacing || 16)
            topMargin: 20
            bottomMargin: 32
            cellWidth: (geometry.cardWidth || 150) + (geometry.spacing || 16)
            cellHeight: (geometry.cardWidth || 150) / screen.aspectRatio + (geometry.spacing || 16)
            keyNavigationEnabled: true
            model: screen.cards
            Keys.priority: Keys.AfterItem
            Keys.onUpPressed: event => {
                if (grid.currentIndex < grid.columns)
                    homeButton.forceActiveFocus()
                else
                    event.accepted = false
            }
            delegate: GenreGridCard {
                id: card
                required property int index
                required property var model
                objectName: "genreCard_" + index
                focus: GridView.isCurrentItem
                width: grid.geometry.cardWidth || 150
                height: width / screen.aspectRatio
                name: model.name
                itemCount: model.itemCount
                imageUrl: model.imageUrl
                backdropUrl: model.backdropUrl
                musicStyle: screen.musicStyle
                Accessible.role: Accessible.Button
                Accessible.name: model.name
                tapAction: function() { AppRouter.push(card.model.location) }
                longPressAction: function() { contextMenu.open(screen.contextItem(card.index)) }
                hoverAction: page.compact ? null : function(hovered) { if (hovered) screen.cardFocused(card.index) }
                onActiveFocusChanged: if (activeFocus) {
                    grid.currentIndex = index
                    if (!page.compact)
                        screen.cardFocused(index)
                }
            }
        }
    }

    CardContextMenuLayer {
        id: contextMenu
        objectName: "genreContextMenu"
    }
}
