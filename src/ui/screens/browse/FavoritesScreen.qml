import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/favorites": the header with the title, the count and the Home, Sort and
// Display buttons over one tab per item type with its grid, or one grid of
// every favourite; the sort and display dialogs. Everything it shows and
// does comes from its screen model.
FocusScope {
    id: page
    objectName: "favoritesScreen"
    property RoutePage route
    readonly property bool isTV: FocusEnvironment.isTV
    readonly property bool compact: !isTV && (FocusEnvironment.isPhone || width < 600)
    readonly property int bodyState: screen.body

    focus: true

    FavoritesScreenModel {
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
        plainAlpha: 191
    }

    // The first items take the focus once, while the page is on top: a page
    // already left (Back before its answer came) or covered by another takes
    // nothing from the page the keys are on.
    property bool gridFocusedOnce: false
    Connections {
        target: screen
        function onChanged() {
            if ((page.bodyState === FavoritesScreenModel.Tabs || page.bodyState === FavoritesScreenModel.Grid)
                    && !page.gridFocusedOnce) {
                page.gridFocusedOnce = true
                Qt.callLater(() => {
                    if (page.route && !page.route.active)
                        return
                    if (tabs.visible)
                        tabs.forceActiveFocus()
                    else if (grid.count > 0)
                        grid.forceActiveFocus()
                })
            }
        }
    }

    Column {
        id: header
        x: page.compact ? 16 : 60
        y: page.compact ? 8 : 12
        width: parent.width - 2 * x
        spacing: 6
        // The title and the buttons from the reading start.
        Row {
            anchors.left: parent.left
            spacing: 12
            Text {
                objectName: "favoritesTitle"
                textFormat: Text.PlainText
                text: L10n.tr.favorites
                color: "white"
                font.pixelSize: 26
                font.weight: L10n.weightFor(text, Font.Light)
            }
            Text {
                objectName: "favoritesCount"
                anchors.baseline: parent.children[0].baseline
                visible: text.length > 0
                textFormat: Text.PlainText
                text: screen.countText
                color: Qt.rgba(1, 1, 1, 102 / 255)
                font.pixelSize: 12
            }
        }
        FocusedItemHud {
            objectName: "favoritesFocusedPanel"
            visible: !page.compact
            width: parent.width
            panel: screen.focused
        }
        Row {
            anchors.left: parent.left
            spacing: 4
            FocusableToolbarButton {
                id: homeButton
                objectName: "favoritesHome"
                icon: "home"
                tooltip: L10n.tr.home
                size: 34
                iconSize: 22
                pressAction: function() { AppRouter.go("/home") }
                KeyNavigation.right: sortButton
                Keys.onDownPressed: page.focusBody()
            }
            FocusableToolbarButton {
                id: sortButton
                objectName: "favoritesSort"
                icon: "sort"
                tooltip: L10n.tr.sortAndFilter
                size: 34
                iconSize: 22
                pressAction: function() { sortDialog.open() }
                KeyNavigation.right: settingsButton
                Keys.onDownPressed: page.focusBody()
            }
            FocusableToolbarButton {
                id: settingsButton
                objectName: "favoritesSettings"
                visible: !page.compact
                icon: "settings"
                tooltip: L10n.tr.display
                size: 34
                iconSize: 22
                pressAction: function() { displayDialog.open() }
                Keys.onDownPressed: page.focusBody()
            }
        }
    }
    function focusBody() {
        if (tabs.visible)
            tabs.forceActiveFocus()
        else if (grid.visible && grid.count > 0)
            grid.forceActiveFocus()
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: 4
        anchors.bottom: parent.bottom
        width: parent.width

        SkeletonLibraryGrid {
            anchors.fill: parent
            anchors.leftMargin: page.compact ? 16 : 60
            anchors.rightMargin: anchors.leftMargin
            visible: page.bodyState === FavoritesScreenModel.Loading
            cardWidth: 120
            aspectRatio: 2 / 3
            itemCount: 20
        }
        Column {
            anchors.centerIn: parent
            visible: page.bodyState === FavoritesScreenModel.Error
            spacing: 16
            Text {
                objectName: "favoritesError"
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: screen.errorText
                color: Theme.colors.onSurface
                font.pixelSize: 16
            }
            FocusableButton {
                objectName: "favoritesRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 160
                height: 44
                Accessible.name: L10n.tr.retry
                pressAction: function() { screen.retry() }
                Rectangle { anchors.fill: parent; radius: Theme.radius(22); color: Theme.colors.accent }
                Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: L10n.tr.retry; color: Theme.colors.onAccent; font.pixelSize: 16 }
            }
        }
        Text {
            objectName: "favoritesEmpty"
            anchors.centerIn: parent
            visible: page.bodyState === FavoritesScreenModel.Empty
            textFormat: Text.PlainText
            text: L10n.tr.noFavoritesYet
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            font.pixelSize: 16
        }

        SlidingPillTabs {
            id: tabs
            objectName: "favoritesTabs"
            visible: page.bodyState === FavoritesScreenModel.Tabs
            x: page.compact ? 16 : 60
            y: 12
            width: parent.width - 2 * x
            alignment: Qt.AlignLeft
            labels: screen.tabLabels
            selectedIndex: screen.selectedTab
            onChangeRequested: index => screen.selectTab(index)
            verticalKeyAction: function(up) {
                if (up)
                    homeButton.forceActiveFocus()
                else if (grid.count > 0)
                    grid.forceActiveFocus()
                return true
            }
        }

        GridView {
            id: grid
            objectName: "favoritesGrid"
            readonly property var geometry: (screen.imageType, screen.posterSize, count,
                                             screen.geometry(body.width, page.compact, page.isTV))
            readonly property int columns: geometry.columns || 2
            visible: page.bodyState === FavoritesScreenModel.Tabs || page.bodyState === FavoritesScreenModel.Grid
            anchors.fill: parent
            anchors.topMargin: tabs.visible ? tabs.y + tabs.height + 4 : 0
            clip: true
            leftMargin: geometry.side || 60
            rightMargin: (geometry.side || 60) - 12
            topMargin: (geometry.room || 0) + 18
            bottomMargin: 32
            cellWidth: (geometry.cellWidth || 120) + 12
            cellHeight: (geometry.cellHeight || 200) + 16 + (geometry.room || 0)
            keyNavigationEnabled: true
            model: screen.cards
            Keys.priority: Keys.AfterItem
            Keys.onUpPressed: event => {
                if (grid.currentIndex < grid.columns) {
                    if (tabs.visible) tabs.forceActiveFocus()
                    else homeButton.forceActiveFocus()
                } else {
                    event.accepted = false
                }
            }
            Keys.onDownPressed: event => {
                if (grid.currentIndex + grid.columns >= grid.count)
                    screen.loadMore()
                event.accepted = false
            }
            onContentYChanged: screen.scrolledTo(contentY + topMargin, contentHeight, height)
            footer: Item {
                width: grid.width
                height: screen.loadingMore ? 72 : 0
                BusyIndicatorRing { anchors.centerIn: parent; visible: screen.loadingMore }
            }
            delegate: MediaCard {
                id: card
                required property int index
                required property var model
                objectName: "favoriteCard_" + index
                focus: GridView.isCurrentItem
                cardWidth: grid.geometry.cellWidth || 120
                aspectRatio: model.aspectRatio
                bannerLabel: screen.imageType === CardImage.Banner
                title: model.title
                subtitle: model.subtitle.length > 0 ? model.subtitle : undefined
                imageUrl: model.imageUrl
                itemType: model.itemType
                isFavorite: model.isFavorite
                isPlayed: model.isPlayed
                unplayedCount: model.unplayedCount >= 0 ? model.unplayedCount : undefined
                playedPercentage: model.progress >= 0 ? model.progress : undefined
                watchedIndicatorBehavior: screen.watchedIndicatorBehavior
                tapAction: function() { AppRouter.push(card.model.location) }
                longPressAction: function() { contextMenu.open(screen.contextItem(card.index)) }
                focusAction: page.compact ? null : function() {
                    grid.currentIndex = card.index
                    screen.cardFocused(card.index)
                }
                hoverStartAction: page.compact ? null : function() { screen.cardFocused(card.index) }
                hoverEndAction: page.compact ? null : function() { screen.cardLeft() }
            }
        }
    }

    CardContextMenuLayer {
        id: contextMenu
        objectName: "favoritesContextMenu"
    }

    // ---- the two dialogs: a list of choice rows over a dimmed page ----
    component ChoiceRow: FocusableButton {
        id: row
        property string label
        property bool selected: false
        property string trailing
        width: parent ? parent.width : 300
        height: 44
        Accessible.name: label
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: row.activeFocus ? Theme.withOpacity(Theme.colors.accent, 0.3) : "transparent"
        }
        Rectangle {
            id: circle
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            width: 18; height: 18; radius: 9
            color: row.selected ? Theme.colors.accent : "transparent"
            border.width: 2
            border.color: row.selected ? "white" : Theme.withOpacity(Theme.colors.onSurface, 0.4)
        }
        Text {
            anchors.left: circle.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: row.label + (row.trailing.length > 0 ? "  " + row.trailing : "")
            color: Theme.withOpacity(Theme.colors.onSurface, row.selected ? 1 : 0.72)
            font.pixelSize: 15
        }
    }
    component DialogFrame: Rectangle {
        id: frame
        default property alias content: rows.data
        property string title
        property Item returnTo: null
        anchors.fill: parent
        visible: false
        color: "#99000000"
        function open() {
            returnTo = page.Window.activeFocusItem
            visible = true
            list.forceActiveFocus()
        }
        function close() {
            visible = false
            if (returnTo)
                returnTo.forceActiveFocus()
        }
        TapHandler { onTapped: frame.close() }
        BackInterceptor {
            stage: BackInterceptor.Inline
            enabled: frame.visible
            onBackRequested: event => { frame.close(); event.accepted = true }
        }
        Rectangle {
            anchors.centerIn: parent
            width: Math.max(280, Math.min(380, page.width - 32))
            height: Math.min(page.height - 64, list.implicitHeight + 80)
            radius: 20
            color: Theme.withOpacity(Theme.colors.surface, 0.9)
            TapHandler {}
            Text {
                x: 24; y: 20
                textFormat: Text.PlainText
                text: frame.title
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            // A scope: the focus given to the list goes on to its first row.
            FocusScope {
                id: list
                y: 60
                width: parent.width
                implicitHeight: rows.implicitHeight
                height: implicitHeight
                focus: true
                Column {
                    id: rows
                    width: parent.width
                    Keys.onUpPressed: rows.Window.activeFocusItem.nextItemInFocusChain(false).forceActiveFocus()
                    Keys.onDownPressed: rows.Window.activeFocusItem.nextItemInFocusChain(true).forceActiveFocus()
                }
            }
        }
    }

    DialogFrame {
        id: sortDialog
        objectName: "favoritesSortDialog"
        title: L10n.tr.sortAndFilter
        Repeater {
            model: screen.sortOptions
            delegate: ChoiceRow {
                required property var modelData
                required property int index
                objectName: "favoritesSort_" + index
                focus: index === 0
                label: modelData.label
                selected: screen.sortBy === modelData.value
                trailing: selected ? (screen.descending ? "\u2193" : "\u2191") : ""
                pressAction: function() { screen.chooseSort(modelData.value) }
            }
        }
    }

    DialogFrame {
        id: displayDialog
        objectName: "favoritesDisplayDialog"
        title: L10n.tr.display
        ChoiceRow { focus: true; label: "Home View"; selected: screen.homeStyle; pressAction: function() { screen.chooseViewStyle(0) } }
        ChoiceRow { label: "Library View"; selected: !screen.homeStyle; pressAction: function() { screen.chooseViewStyle(1) } }
        ChoiceRow { label: "Poster"; selected: screen.imageType === CardImage.Poster; pressAction: function() { screen.chooseImageType(CardImage.Poster) } }
        ChoiceRow { label: "Thumb"; selected: screen.imageType === CardImage.Thumb; pressAction: function() { screen.chooseImageType(CardImage.Thumb) } }
        ChoiceRow { label: "Banner"; selected: screen.imageType === CardImage.Banner; pressAction: function() { screen.chooseImageType(CardImage.Banner) } }
        ChoiceRow { visible: screen.imageType !== CardImage.Banner; label: L10n.tr.format("small"); selected: screen.posterSize === CardImage.Small; pressAction: function() { screen.choosePosterSize(CardImage.Small) } }
        ChoiceRow { visible: screen.imageType !== CardImage.Banner; label: L10n.tr.format("medium"); selected: screen.posterSize === CardImage.Medium; pressAction: function() { screen.choosePosterSize(CardImage.Medium) } }
        ChoiceRow { visible: screen.imageType !== CardImage.Banner; label: L10n.tr.format("large"); selected: screen.posterSize === CardImage.Large; pressAction: function() { screen.choosePosterSize(CardImage.Large) } }
        ChoiceRow { visible: screen.imageType !== CardImage.Banner; label: L10n.tr.format("extraLarge"); selected: screen.posterSize === CardImage.ExtraLarge; pressAction: function() { screen.choosePosterSize(CardImage.ExtraLarge) } }
    }
}
