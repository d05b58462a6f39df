import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A book or audiobook library's page: the hero featuring one title, the
// stats band, the scope filter of a mixed library, the library and discover
// tabs, and the shelves of the chosen scope (or the empty state). Up and
// Down move between the sections; Up from the first reaches the navigation bar.
FocusScope {
    id: page
    objectName: "bookBrowseScreen"
    property RoutePage route
    readonly property bool isTV: FocusEnvironment.isTV
    readonly property bool phone: FocusEnvironment.isPhone && !isTV
    readonly property real cardWidth: isTV ? 132 * 0.9 : 132
    readonly property color onSurface: Theme.colors.onSurface
    // Each shelf's focused card by "books_<library>_<row>_<scope>": the page's own memory.
    property var shelfMemory: ({})

    focus: true

    BookBrowseScreenModel {
        id: screen
        route: page.route
    }

    PageBackground { anchors.fill: parent }

    // A tab chosen by the pointer takes away the section that held the keys
    // (a shelf's card or the discover tab's control), which would leave them
    // on the list with no frame shown: they go to the tab row.
    readonly property int shownTab: screen.tab
    onShownTabChanged: Qt.callLater(page.keepKeysShown)
    function keepKeysShown() {
        const head = list.headerItem
        if (!head || !screen.discoverEnabled || !head.tabs.visible)
            return
        if (page.Window.activeFocusItem && !page.activeFocus)
            return
        const all = sections()
        for (let i = 0; i < all.length; ++i) {
            const holder = all[i].isDiscover ? all[i].item : all[i]
            if (holder && holder.activeFocus)
                return
        }
        head.tabs.forceActiveFocus()
    }

    function sections() {
        const out = []
        const head = list.headerItem
        if (!head)
            return out
        if (head.heroShown)
            out.push(head.heroButton)
        if (screen.scopeFilterShown)
            out.push(head.scopeFilter)
        if (screen.discoverEnabled)
            out.push(head.tabs)
        if (screen.tab === 1 && head.discover.item)
            out.push(head.discover)
        if (screen.tab === 0) {
            for (let i = 0; i < list.count; ++i) {
                const shelf = list.itemAtIndex(i)
                if (shelf)
                    out.push(shelf.strip)
            }
        }
        return out
    }
    function focusSection(item) {
        if (!item)
            return false
        if (item.isDiscover) {
            if (!item.item)
                return false
            item.item.focusFirst()
        } else if (item.shelfIndex !== undefined) {
            const remembered = page.shelfMemory[screen.focusMemoryKey(item.shelfIndex)]
            item.requestFocusAt(remembered !== undefined ? remembered : 0)
        } else {
            item.forceActiveFocus()
        }
        return true
    }
    // The tabs keep the focus while a key switches the tab below them: the
    // shelves' list gives the focus to its current shelf whenever its model
    // comes or changes, which would take it from the tabs and show it
    // nowhere. The hold ends when Up or Down leaves the tabs.
    property bool tabsHoldFocus: false
    function holdTabsFocus() {
        page.tabsHoldFocus = true
        Qt.callLater(page.restoreTabsFocus)
    }
    function restoreTabsFocus() {
        const head = list.headerItem
        if (page.tabsHoldFocus && head && head.tabs && !head.tabs.activeFocus)
            head.tabs.forceActiveFocus()
    }
    function moveFrom(item, up) {
        const all = sections()
        const at = all.indexOf(item)
        if (at < 0)
            return false
        if (up && at === 0)
            return NavigationChrome.focusNavbar()
        if (!up && at + 1 >= all.length) {
            if (item.shelfIndex !== undefined && item.shelfIndex + 1 < list.count) {
                list.positionViewAtIndex(item.shelfIndex + 1, ListView.Contain)
                const next = list.itemAtIndex(item.shelfIndex + 1)
                return focusSection(next ? next.strip : null)
            }
            // Down on the last shelf is not the page's to handle.
            return false
        }
        const target = up ? all[at - 1] : all[at + 1]
        if (target.shelfIndex !== undefined)
            list.positionViewAtIndex(target.shelfIndex, ListView.Contain)
        else
            list.positionViewAtBeginning()
        return focusSection(target)
    }
    // Scrolls the list so that a part of its header stands whole in view
    // (its top first when it is taller than the view); with `atTop` its top
    // goes to the top of the view.
    function reveal(part, atTop) {
        const top = part.mapToItem(list.contentItem, 0, 0).y
        const bottom = top + part.height
        const minY = list.originY
        const maxY = Math.max(minY, list.originY + list.contentHeight - list.height)
        if (atTop)
            list.contentY = Math.min(maxY, Math.max(minY, top - 16))
        else if (bottom > list.contentY + list.height)
            list.contentY = Math.min(maxY, Math.max(minY, Math.min(top - 16, bottom - list.height + 24)))
        else if (top < list.contentY)
            list.contentY = Math.max(minY, top - 16)
    }
    function go(location) {
        if (location.length > 0)
            AppRouter.push(location)
    }

    // The first section takes the focus once the shelves are in, retried
    // every 50 ms while the page lays them out.
    property bool focusedOnce: false
    Timer {
        id: initialFocus
        interval: 50
        repeat: true
        running: !screen.loading && !page.focusedOnce
        property int tries: 0
        onTriggered: {
            const all = page.sections()
            if (all.length > 0 && all[0].visible && all[0].width > 0) {
                // The header grew once the load ended: show it from its top.
                list.positionViewAtBeginning()
                page.focusSection(all[0])
                if (all[0].activeFocus)
                    page.focusedOnce = true
            }
            if (++tries >= 60)
                page.focusedOnce = true
        }
    }

    SkeletonLibraryGrid {
        objectName: "bookSkeleton"
        visible: screen.loading
        anchors.fill: parent
        anchors.topMargin: 72
    }

    ListView {
        id: list
        objectName: "bookShelves"
        visible: !screen.loading
        anchors.fill: parent
        clip: true
        model: screen.tab === 0 ? screen.shelves : null
        onCurrentItemChanged: if (page.tabsHoldFocus) Qt.callLater(page.restoreTabsFocus)
        onCountChanged: if (page.tabsHoldFocus) Qt.callLater(page.restoreTabsFocus)
        activeFocusOnTab: false
        // Up and Down belong to the sections: a key they leave, such as Down
        // on the last shelf, does not step the list's own current index.
        keyNavigationEnabled: false
        cacheBuffer: 2000
        boundsBehavior: Flickable.StopAtBounds
        // The header's parts come as their answers do (the counts, the scope
        // filter): a header that grows moves the list's origin, not where it
        // stands, which would leave the hero's top above the page. While the
        // list shows its top, the top stays.
        property bool showsTop: true
        onContentYChanged: showsTop = contentY - originY < 1
        onOriginYChanged: if (showsTop) contentY = originY
        header: Column {
            id: head
            width: list.width
            readonly property bool heroShown: screen.hero.key !== undefined
            readonly property Item heroButton: hero.button
            readonly property Item scopeFilter: scopeFilter
            readonly property Item tabs: tabs
            readonly property Item discover: discover
            BookHero {
                id: hero
                visible: head.heroShown
                width: list.width
                // By what it shows, not by `visible`: a page covered by
                // another (the reader) is hidden whole, and a header that
                // shrank there would leave the list at its top on return.
                height: head.heroShown ? implicitHeight : 0
                layout: page.isTV ? "tv" : page.phone ? "mobile" : "wide"
                topInset: 56
                item: screen.hero
                openAction: () => page.go(screen.activateHero())
                verticalKey: up => page.moveFrom(hero.button, up)
            }
            Item { visible: !head.heroShown; width: 1; height: 56 }
            // The stats band: one tile per count above 0.
            Row {
                id: stats
                objectName: "bookStatsBand"
                x: 16
                topPadding: 4
                bottomPadding: 8
                spacing: 8
                readonly property var shown: screen.stats.filter(s => s.count > 0)
                visible: shown.length > 0
                height: shown.length > 0 ? implicitHeight : 0
                Repeater {
                    model: stats.shown
                    delegate: AdaptiveGlass {
                        required property var modelData
                        required property int index
                        objectName: "bookStat_" + index
                        width: (list.width - 32 - 8 * (stats.shown.length - 1)) / stats.shown.length
                        height: column.implicitHeight + 18
                        radius: 12
                        blur: 16
                        color: Theme.withOpacity(page.onSurface, 0.06)
                        Column {
                            id: column
                            anchors.centerIn: parent
                            spacing: 1
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                textFormat: Text.PlainText
                                text: String(modelData.count)
                                color: page.onSurface
                                font.pixelSize: 17
                                font.weight: Font.DemiBold
                            }
                            Text {
                                objectName: "bookStatLabel"
                                anchors.horizontalCenter: parent.horizontalCenter
                                textFormat: Text.PlainText
                                text: modelData.label.toUpperCase()
                                color: Theme.withOpacity(page.onSurface, 0.5)
                                font.pixelSize: 9
                                font.letterSpacing: L10n.letterSpacingFor(text, 0.6)
                            }
                        }
                    }
                }
            }
            Item {
                width: list.width
                height: screen.scopeFilterShown ? 34 + 8 : 0
                visible: screen.scopeFilterShown
                BookScopeFilter {
                    id: scopeFilter
                    y: 8
                    width: Math.min(420, list.width - 32)
                    height: 34
                    anchors.horizontalCenter: parent.horizontalCenter
                    scopes: screen.scopes
                    selected: screen.scopeIndex
                    chooseAction: index => screen.chooseScope(index)
                    stepAction: delta => screen.scopeStep(delta)
                    verticalKey: up => page.moveFrom(scopeFilter, up)
                }
            }
            // The library and discover tabs.
            Item {
                width: list.width
                height: screen.discoverEnabled ? 6 + 36 + 10 : 0
                visible: screen.discoverEnabled
                FocusScope {
                    id: tabs
                    objectName: "bookTabs"
                    // At the reading side.
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    y: 6
                    width: tabRow.width
                    height: 36
                    activeFocusOnTab: true
                    Accessible.role: Accessible.PageTabList
                    Accessible.name: screen.tab === 0 ? L10n.tr.library : L10n.tr.discover
                    Keys.onPressed: event => {
                        // Left and Right choose the side at once; Return
                        // keeps the side they chose rather than turning back.
                        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space || event.key === Qt.Key_Select) {
                            event.accepted = true
                        } else if (event.key === Qt.Key_Left) {
                            event.accepted = true
                            screen.selectTab(0)
                            page.holdTabsFocus()
                        } else if (event.key === Qt.Key_Right) {
                            event.accepted = true
                            screen.selectTab(1)
                            page.holdTabsFocus()
                        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                            page.tabsHoldFocus = false
                            event.accepted = page.moveFrom(tabs, event.key === Qt.Key_Up)
                        }
                    }
                    Rectangle {
                        objectName: "bookTabsFocusFrame"
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: 22
                        visible: tabs.activeFocus
                        color: "transparent"
                        border.width: 2
                        border.color: FocusTheme.focusBorderColor
                    }
                    Row {
                        id: tabRow
                        Repeater {
                            model: [L10n.tr.library, L10n.tr.discover]
                            delegate: Rectangle {
                                required property var modelData
                                required property int index
                                objectName: "bookTab_" + index
                                width: tabLabel.implicitWidth + 36
                                height: 36
                                radius: index === 0 ? 18 : 18
                                color: screen.tab === index ? Theme.colors.accent : Theme.withOpacity(page.onSurface, 0.08)
                                border.width: 1
                                border.color: Theme.withOpacity(page.onSurface, 0.12)
                                Text {
                                    id: tabLabel
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: modelData
                                    color: screen.tab === index ? Theme.colors.onAccent : page.onSurface
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                }
                                TapHandler {
                                    // The clicked tab row takes the keys.
                                    onTapped: {
                                        tabs.forceActiveFocus()
                                        screen.selectTab(index)
                                        page.holdTabsFocus()
                                    }
                                }
                            }
                        }
                    }
                }
            }
            // The discover tab over the public catalogues, made while it is
            // chosen (leaving it closes its requests).
            Loader {
                id: discover
                objectName: "bookDiscoverLoader"
                readonly property bool isDiscover: true
                width: list.width
                active: screen.tab === 1
                visible: active
                height: item ? item.implicitHeight : 0
                function make() {
                    if (active)
                        setSource("qrc:/TarvoTV/ui/screens/bookdiscover/BookDiscoverTab.qml",
                                  { audiobookMode: screen.audiobookLibrary, verticalKey: up => page.moveFrom(discover, up),
                                    reveal: (part, atTop) => page.reveal(part, atTop) })
                }
                onActiveChanged: make()
                Component.onCompleted: make()
                onLoaded: item.width = Qt.binding(() => list.width)
            }
            // No shelves: the empty state.
            Column {
                objectName: "bookEmptyState"
                visible: screen.tab === 0 && screen.shelfCount === 0
                width: list.width
                topPadding: 64
                bottomPadding: 64
                spacing: 8
                SfSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: "menu_book"
                    size: 48
                    color: Theme.withOpacity(page.onSurface, 0.5)
                }
                Text {
                    x: 32
                    width: parent.width - 64
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: L10n.tr.noBooksFound
                    color: page.onSurface
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Text {
                    x: 32
                    width: parent.width - 64
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: L10n.tr.noBooksFoundDescription
                    color: Theme.withOpacity(page.onSurface, 0.6)
                    font.pixelSize: 14
                }
            }
        }
        footer: Item { width: 1; height: 120 }
        delegate: BookShelf {
            required property int index
            required property var model
            width: list.width
            title: model.title
            variant: model.variant
            hasSeeAll: model.hasSeeAll
            audioOnly: model.audioOnly
            cards: model.cards
            shelfIndex: index
            cardWidth: page.cardWidth
            seeAllAction: () => page.go(screen.seeAll(index))
            selectAction: i => page.go(screen.activate(index, i))
            longPressAction: i => contextMenu.open(screen.contextItem(index, i))
            focusedAction: i => { page.shelfMemory[screen.focusMemoryKey(index)] = i }
            verticalKey: up => page.moveFrom(strip, up)
        }
    }

    // No toolbar over the page: the pointer leaves it by this arrow (a TV
    // remote has its Back key).
    FloatingBackButton {
        visible: !page.isTV
        // At the top start: the anchors mirror with the page.
        anchors { left: parent.left; top: parent.top; margins: 16 }
    }

    // A card's menu (none for a series).
    CardContextMenuLayer {
        id: contextMenu
        objectName: "bookContextMenu"
    }
}
