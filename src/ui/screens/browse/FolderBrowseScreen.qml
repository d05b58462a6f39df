import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/folders" and "/folder/:folderId": the user's libraries, or one folder's
// children, as a grid of cards under the breadcrumb trail. Cards push the
// next level; chips replace the stack with an earlier one.
FocusScope {
    id: page
    objectName: "folderBrowseScreen"
    property RoutePage route
    readonly property bool compact: !FocusEnvironment.isTV && (FocusEnvironment.isPhone || width < 600)
    readonly property int bodyState: screen.body

    focus: true

    FolderBrowseScreenModel {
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
        veilAlpha: 115
        plainAlpha: 0
    }

    function focusGrid() {
        if (grid.count > 0) {
            if (grid.currentIndex < 0)
                grid.currentIndex = 0
            grid.forceActiveFocus()
        }
    }
    // The first card takes the first focus once the items are there.
    Connections {
        target: screen
        function onChanged() {
            if (page.bodyState === FolderBrowseScreenModel.Grid && !page.gridFocusedOnce) {
                page.gridFocusedOnce = true
                Qt.callLater(page.focusGrid)
            }
        }
    }
    property bool gridFocusedOnce: false

    Item { id: spacer; width: 1; height: 80 }

    ListView {
        id: trail
        objectName: "folderTrail"
        anchors.top: spacer.bottom
        x: 48
        width: parent.width - 96
        height: visible ? 48 : 0
        visible: count > 0
        orientation: ListView.Horizontal
        spacing: 0
        clip: true
        keyNavigationEnabled: true
        topMargin: 8
        bottomMargin: 8
        model: screen.crumbs
        Keys.onDownPressed: page.focusGrid()
        // Each crumb a scope of its own: the view gives the current one the
        // focus, which goes on to its button.
        delegate: FocusScope {
            id: crumb
            required property string label
            required property bool isCurrent
            required property string location
            required property int index
            width: crumbRow.implicitWidth
            height: 32
            Row {
                id: crumbRow
                height: 32
                spacing: 4
                Text {
                    visible: crumb.index > 0
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "\u203A"
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                    font.pixelSize: 18
                }
                FocusableButton {
                    id: chip
                    objectName: "folderCrumb_" + crumb.index
                    focus: true
                    height: 32
                    width: chipText.implicitWidth + 20
                    cornerRadius: 8
                    Accessible.name: crumb.label
                    // The current folder's crumb takes the keys too (the view
                    // starts on it); choosing it stays.
                    pressAction: crumb.isCurrent ? function() {} : function() { AppRouter.go(crumb.location) }
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: chip.activeFocus ? Theme.withOpacity(FocusEnvironment.focusColor, 70 / 255)
                             : crumb.isCurrent ? Theme.withOpacity(Theme.colors.accent, 35 / 255)
                             : Theme.withOpacity(Theme.colors.onSurface, 15 / 255)
                        border.width: chip.activeFocus ? 2 : 1
                        border.color: chip.activeFocus ? FocusEnvironment.focusColor
                                    : crumb.isCurrent ? Theme.withOpacity(Theme.colors.onSurface, 0.3) : "transparent"
                        Behavior on color { ColorAnimation { duration: 120 } }
                    }
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: crumb.label
                        color: chip.activeFocus ? FocusEnvironment.focusColor : Theme.colors.onSurface
                        font.pixelSize: 14
                        font.weight: chip.activeFocus || crumb.isCurrent ? Font.DemiBold : Font.Normal
                    }
                }
            }
        }
    }

    Rectangle {
        id: divider
        anchors.top: trail.bottom
        width: parent.width
        height: 1
        color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
    }

    Item {
        id: body
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        SkeletonLibraryGrid {
            anchors.fill: parent
            anchors.margins: 24
            visible: page.bodyState === FolderBrowseScreenModel.Loading
            cardWidth: 150
            aspectRatio: 2 / 3
            itemCount: 20
        }
        Text {
            objectName: "folderError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 640)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: page.bodyState === FolderBrowseScreenModel.Error
            textFormat: Text.PlainText
            text: screen.errorText
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            font.pixelSize: 16
        }
        Text {
            objectName: "folderEmpty"
            anchors.centerIn: parent
            visible: page.bodyState === FolderBrowseScreenModel.Empty
            textFormat: Text.PlainText
            text: L10n.tr.thisFolderIsEmpty
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            font.pixelSize: 16
        }

        GridView {
            id: grid
            objectName: "folderGrid"
            readonly property var geometry: (screen.smallestAspect, screen.cardsHaveSubtitles, screen.geometry(body.width))
            readonly property int columns: geometry.columns || 2
            visible: page.bodyState === FolderBrowseScreenModel.Grid
            anchors.fill: parent
            // The cards' focus look reaches into the side inset: the clip is the page's width.
            leftMargin: 24
            rightMargin: 12
            topMargin: 16
            bottomMargin: 32
            clip: true
            cellWidth: (geometry.tileWidth || 150) + 12
            cellHeight: (geometry.cellHeight || 150) + 16
            keyNavigationEnabled: true
            model: screen.cards
            Keys.priority: Keys.AfterItem
            Keys.onUpPressed: event => {
                if (grid.currentIndex < grid.columns)
                    trail.forceActiveFocus()
                else
                    event.accepted = false
            }
            onContentYChanged: screen.scrolledTo(contentY + topMargin, contentHeight, height)
            footer: Item {
                width: grid.width
                height: screen.hasMore ? 64 : 0
                BusyIndicatorRing { anchors.centerIn: parent; visible: screen.hasMore }
            }
            delegate: MediaCard {
                id: card
                required property int index
                required property var model
                objectName: "folderCard_" + index
                focus: GridView.isCurrentItem
                cardWidth: grid.geometry.tileWidth || 150
                aspectRatio: model.aspectRatio
                title: model.title
                subtitle: model.subtitle.length > 0 ? model.subtitle : (screen.cardsHaveSubtitles ? "" : undefined)
                imageUrl: model.imageUrl
                itemType: model.itemType
                isFavorite: model.isFavorite
                isPlayed: model.isPlayed
                unplayedCount: model.unplayedCount >= 0 ? model.unplayedCount : undefined
                playedPercentage: model.progress >= 0 ? model.progress : undefined
                watchedIndicatorBehavior: screen.watchedIndicatorBehavior
                focusAction: function() {
                    grid.currentIndex = card.index
                    if (!page.compact)
                        screen.cardFocused(card.index)
                }
                hoverStartAction: page.compact ? null : function() { screen.cardFocused(card.index) }
                longPressAction: function() { contextMenu.open(screen.contextItem(card.index)) }
                tapAction: function() {
                    const location = screen.open(card.index)
                    if (location.length > 0)
                        AppRouter.push(location)
                }
                Component.onCompleted: screen.cellShown(index)
            }
        }
    }

    // No toolbar over the page: the pointer leaves it by this arrow (a TV
    // remote has its Back key).
    FloatingBackButton {
        visible: !FocusEnvironment.isTV
        // At the top start: the anchors mirror with the page.
        anchors { left: parent.left; top: parent.top; margins: 16 }
    }

    CardContextMenuLayer {
        id: contextMenu
        objectName: "folderContextMenu"
    }
}
