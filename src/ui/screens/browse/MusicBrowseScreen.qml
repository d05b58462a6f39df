import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A music library's page: the header (home, the row dialog, the focused
// item), the "jump back in" hero, the category shortcuts (a rail at the left
// on the desktop, a bar under the hero elsewhere) and up to seven rows of
// square cards. A track plays inside its album; anything else opens its page.
FocusScope {
    id: page
    objectName: "musicBrowseScreen"
    property RoutePage route
    readonly property bool isTV: FocusEnvironment.isTV
    readonly property bool phone: FocusEnvironment.isPhone && !isTV
    readonly property bool desktop: !isTV && !phone
    readonly property real side: phone ? 20 : 60
    readonly property real cardSize: phone ? 112 : isTV ? 168 : 148
    readonly property real heroHeight: phone ? 108 : isTV ? 220 : 168
    readonly property bool grow: screen.cardFocusExpansion
    readonly property color onSurface: Theme.colors.onSurface
    readonly property color accent: Theme.colors.accent
    // The focused card of each row, by row id: the page's own memory, gone with the page.
    property var rowMemory: ({})
    readonly property MusicBrowseScreenModel screenModel: screen

    focus: true

    MusicBrowseScreenModel {
        id: screen
        route: page.route
    }

    PageBackground { anchors.fill: parent }
    BrowsingBackdropLayer {
        anchors.fill: parent
        backdrop: screen.backdrop
        compact: page.phone
        veilAlpha: 140
        plainAlpha: 191
    }

    // The page's sections top to bottom, for Up and Down.
    function sections() {
        const out = [homeButton]
        if (list.heroItem && list.heroItem.visible)
            out.push(list.heroItem)
        if (!page.desktop && list.barItem)
            out.push(list.barItem)
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row)
                out.push(row.strip)
        }
        return out
    }
    function focusSection(item) {
        if (!item)
            return false
        if (item.rowId !== undefined) {
            const remembered = page.rowMemory[item.rowId]
            item.requestFocusAt(remembered !== undefined ? remembered : 0)
        } else if (item.takeFocus !== undefined) {
            item.takeFocus()
        } else {
            item.forceActiveFocus()
        }
        return true
    }
    function moveFrom(item, up) {
        const all = sections()
        const at = all.indexOf(item)
        if (at < 0)
            return false
        if (!up && at + 1 >= all.length) {
            // Rows not built yet come into being as the list scrolls on.
            if (item.rowIndex !== undefined && item.rowIndex + 1 < list.count) {
                list.positionViewAtIndex(item.rowIndex + 1, ListView.Contain)
                return focusSection(list.itemAtIndex(item.rowIndex + 1) ? list.itemAtIndex(item.rowIndex + 1).strip : null)
            }
            // Down on the last row stays there.
            return item.rowIndex !== undefined
        }
        return focusSection(up ? all[at - 1] : all[at + 1])
    }
    function go(location) {
        if (location.length > 0)
            AppRouter.push(location)
    }

    Component.onCompleted: Qt.callLater(() => {
        if (!page.activeFocus || page.Window.activeFocusItem === page)
            (page.desktop && rail.first ? rail.first : homeButton).forceActiveFocus()
    })

    Row {
        anchors.fill: parent

        // ---- the desktop's category rail ----
        Rectangle {
            id: rail
            objectName: "musicCategoryRail"
            visible: page.desktop
            width: visible ? 244 : 0
            height: parent.height
            color: Theme.withOpacity(page.onSurface, 12 / 255)
            property Item first: railButtons.count > 0 ? railButtons.itemAt(0) : null
            Column {
                x: 16
                y: 24
                width: parent.width - 32
                spacing: 6
                Text {
                    objectName: "musicRailTitle"
                    width: parent.width
                    // At the reading start, a Latin library name too.
                    horizontalAlignment: Text.AlignLeft
                    bottomPadding: 10
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    text: screen.libraryName.length > 0 ? screen.libraryName : L10n.tr.music
                    color: page.onSurface
                    font.pixelSize: 22
                    font.weight: Font.Bold
                }
                Repeater {
                    id: railButtons
                    model: page.desktop ? screen.categories : []
                    delegate: MusicCategoryButton {
                        required property var modelData
                        required property int index
                        objectName: "musicCategory_" + index
                        width: rail.width - 32
                        pill: false
                        label: modelData.label
                        icon: modelData.icon
                        pressAction: () => page.go(modelData.location)
                        Keys.onUpPressed: event => { event.accepted = true; if (index > 0) railButtons.itemAt(index - 1).forceActiveFocus() }
                        Keys.onDownPressed: event => { event.accepted = true; if (index + 1 < railButtons.count) railButtons.itemAt(index + 1).forceActiveFocus() }
                        Keys.onRightPressed: event => { event.accepted = true; page.focusSection(page.sections()[Math.min(1, page.sections().length - 1)]) }
                    }
                }
            }
        }

        Item {
            id: main
            width: parent.width - rail.width
            height: parent.height

            // ---- header ----
            Column {
                id: header
                x: page.side
                y: 12
                width: main.width - 2 * page.side
                spacing: 4
                Text {
                    objectName: "musicLibraryName"
                    visible: !page.desktop
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    text: screen.libraryName
                    color: page.onSurface
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Row {
                    anchors.left: parent.left
                    spacing: 10
                    height: 56
                    FocusableToolbarButton {
                        id: homeButton
                        objectName: "musicHomeButton"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "home"
                        tooltip: L10n.tr.home
                        size: 52
                        iconSize: 28
                        variant: FocusableToolbarButton.Variant.Translucent
                        focusScale: page.grow ? 1.05 : 1.0
                        pressAction: () => AppRouter.go("/home")
                        Keys.onRightPressed: event => { event.accepted = true; filterButton.forceActiveFocus() }
                        Keys.onLeftPressed: event => { event.accepted = page.desktop && rail.first !== null; if (event.accepted) rail.first.forceActiveFocus() }
                        Keys.onDownPressed: event => { event.accepted = page.moveFrom(homeButton, false) }
                    }
                    FocusableToolbarButton {
                        id: filterButton
                        objectName: "musicFilterButton"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "filter_list"
                        tooltip: L10n.tr.sortAndFilter
                        size: 52
                        iconSize: 28
                        variant: FocusableToolbarButton.Variant.Translucent
                        focusScale: page.grow ? 1.05 : 1.0
                        pressAction: () => rowDialog.open()
                        Keys.onLeftPressed: event => { event.accepted = true; homeButton.forceActiveFocus() }
                        Keys.onDownPressed: event => { event.accepted = page.moveFrom(homeButton, false) }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: header.width - 2 * 52 - 20 - 10
                        Text {
                            objectName: "musicFocusedTitle"
                            width: parent.width
                            // The focused item's name and line at the reading start, a Latin name too.
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            text: screen.focusedTitle
                            color: page.onSurface
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                        }
                        Text {
                            visible: text.length > 0
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            text: screen.focusedSubtitle
                            color: Theme.withOpacity(page.onSurface, 0.6)
                            font.pixelSize: 13
                        }
                    }
                }
            }

            SkeletonMusicBrowse {
                objectName: "musicSkeleton"
                visible: screen.loading
                y: header.y + header.height + 10
                width: main.width
                height: main.height - y
            }

            // ---- hero, category bar and rows ----
            ListView {
                id: list
                objectName: "musicRows"
                visible: !screen.loading
                y: header.y + header.height + 10
                width: main.width
                height: main.height - y
                clip: true
                model: screen.rows
                spacing: 8
                cacheBuffer: 2000
                boundsBehavior: Flickable.StopAtBounds
                property Item heroItem: headerItem ? headerItem.hero : null
                property Item barItem: headerItem ? headerItem.bar : null
                // The focus is on a row's card, not in the header or the rail.
                function rowFocused() {
                    const focused = page.Window.activeFocusItem
                    for (let i = focused; i; i = i.parent) {
                        if (i === list.headerItem)
                            return false
                        if (i === list.contentItem)
                            return true
                    }
                    return false
                }
                header: Column {
                    property alias hero: heroCard
                    property alias bar: bar
                    width: list.width
                    // The header grows as the hero arrives or changes: the page's
                    // top, hero included, shows unless a row holds the focus.
                    onHeightChanged: Qt.callLater(() => {
                        if (!list.rowFocused())
                            list.positionViewAtBeginning()
                    })
                    topPadding: 24
                    spacing: 12
                    MusicHero {
                        id: heroCard
                        x: page.side
                        width: list.width - 2 * page.side
                        height: visible ? page.heroHeight : 0
                        visible: screen.hero.key !== undefined
                        item: screen.hero
                        phone: page.phone
                        focusColor: FocusTheme.focusBorderColor
                        openAction: () => page.go(screen.activateHero())
                        focusAction: () => { screen.heroFocused(); list.positionViewAtBeginning() }
                        hoverAction: () => screen.heroFocused()
                        Keys.onUpPressed: event => { event.accepted = page.moveFrom(heroCard, true) }
                        Keys.onDownPressed: event => { event.accepted = page.moveFrom(heroCard, false) }
                        Keys.onLeftPressed: event => { event.accepted = page.desktop; if (page.desktop && rail.first) rail.first.forceActiveFocus() }
                    }
                    ListView {
                        id: bar
                        objectName: "musicCategoryBar"
                        visible: !page.desktop
                        width: list.width
                        height: visible ? 56 : 0
                        orientation: ListView.Horizontal
                        leftMargin: page.side
                        rightMargin: page.side
                        spacing: 10
                        clip: false
                        model: page.desktop ? [] : screen.categories
                        function takeFocus() { bar.currentIndex = Math.max(0, bar.currentIndex); if (bar.currentItem) bar.currentItem.forceActiveFocus() }
                        delegate: MusicCategoryButton {
                            required property var modelData
                            required property int index
                            objectName: "musicCategory_" + index
                            pill: true
                            label: modelData.label
                            icon: modelData.icon
                            pressAction: () => page.go(modelData.location)
                            onActiveFocusChanged: if (activeFocus) {
                                bar.currentIndex = index
                                if (index === 0)
                                    bar.positionViewAtBeginning()
                                list.positionViewAtBeginning()
                            }
                            Keys.onLeftPressed: event => { event.accepted = true; if (index > 0) bar.itemAtIndex(index - 1).forceActiveFocus() }
                            Keys.onRightPressed: event => { event.accepted = true; if (index + 1 < bar.count) { bar.positionViewAtIndex(index + 1, ListView.Contain); bar.itemAtIndex(index + 1).forceActiveFocus() } }
                            Keys.onUpPressed: event => { event.accepted = page.moveFrom(bar, true) }
                            Keys.onDownPressed: event => { event.accepted = page.moveFrom(bar, false) }
                        }
                    }
                }
                footer: Item { width: 1; height: page.height > 0 ? page.height / 2 : 400 }

                delegate: MusicItemRow {
                    width: list.width
                    side: page.side
                    cardSize: page.cardSize
                    grow: page.grow
                    activateAction: i => page.go(screen.activate(index, i))
                    seeAllAction: () => page.go(seeAll)
                    hoverAction: i => screen.cardHovered(index, i)
                    cardFocusAction: i => {
                        page.rowMemory[rowId] = i
                        screen.cardFocused(index, i)
                        screen.loadMoreNear(index, i)
                    }
                    rowFocusAction: () => list.positionViewAtIndex(index, ListView.Center)
                    verticalAction: up => page.moveFrom(strip, up)
                }
            }
        }
    }

    // The start of a track: a modal spinner over the window until the player
    // opens; a tap beside it does not close it. It takes no focus, so closing
    // it gives none back to this page under the player.
    Popup {
        id: startSpinner
        objectName: "musicStartSpinner"
        readonly property bool starting: screen.starting
        onStartingChanged: starting ? open() : close()
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: false
        closePolicy: Popup.NoAutoClose
        padding: 0
        Overlay.modal: Rectangle { color: Theme.withOpacity(Theme.colors.scrim, 0.5) }
        background: Item { }
        contentItem: Item {
            implicitWidth: 96
            implicitHeight: 96
            Accessible.role: Accessible.ProgressBar
            Accessible.name: screen.focusedTitle
            BusyIndicatorRing { anchors.centerIn: parent }
        }
    }

    MusicRowDialog {
        id: rowDialog
        screenModel: screen
    }
}
