import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The minimalist page's episode rail: season tabs when the episodes span
// two seasons or more, then one row of cards. The rail model says what it
// shows and how large; this places it and carries the keys out: Up from the
// tabs (or from the rail without tabs) leaves by `exitUp`, Down from the tabs
// enters the rail at its first card, a card opens its episode, and a long
// press or the menu key opens its menu (`menuAction(index)`).
FocusScope {
    id: root
    objectName: "minimalistEpisodes"
    property MinimalistEpisodeRail rail: null
    property var exitUp: null
    property var menuAction: null
    readonly property alias row: railRow
    readonly property bool shown: !!rail && rail.shown

    implicitHeight: shown ? column.implicitHeight : 0
    visible: shown

    // The section's entry: the tabs when shown, else the rail.
    function enter() {
        if (!root.shown)
            return false
        if (root.rail.tabsShown)
            tabs.forceActiveFocus()
        else
            railRow.requestFocusFromMemory()
        return true
    }
    function openEpisode(index) {
        const route = root.rail.cards.get(index).route
        if (route && route.length > 0)
            AppRouter.push(route)
    }

    Connections {
        target: root.rail
        function onScrollToStartRequested() { railRow.listView.positionViewAtBeginning() }
    }

    Column {
        id: column
        width: root.width
        SlidingPillTabs {
            id: tabs
            objectName: "minimalistSeasonTabs"
            visible: root.rail && root.rail.tabsShown
            width: root.width
            alignment: Qt.AlignLeft
            labels: root.rail ? root.rail.seasonLabels : []
            selectedIndex: root.rail ? root.rail.selectedTab : -1
            Accessible.role: Accessible.PageTabList
            Accessible.name: labels.length > 0 && selectedIndex >= 0 ? labels[selectedIndex] : ""
            onChangeRequested: index => root.rail.pickTab(index)
            verticalKeyAction: up => {
                if (up)
                    return typeof root.exitUp === "function" && root.exitUp() === true
                railRow.requestFocusAt(0)
                return true
            }
        }
        Item {
            width: 1
            height: tabs.visible ? 18 : 0
        }
        LockedFocusRow {
            id: railRow
            objectName: "minimalistEpisodeRail"
            width: root.width
            height: root.rail ? root.rail.railHeight : 0
            items: root.rail ? root.rail.cards : []
            keyRole: "key"
            hubKey: root.rail ? root.rail.memoryKey : ""
            itemExtent: root.rail ? root.rail.cardWidth : 200
            spacing: root.rail ? root.rail.gap : 20
            Accessible.role: Accessible.List
            // The season shown, or "Episodes" without tabs.
            Accessible.name: root.rail && root.rail.tabsShown && tabs.selectedIndex >= 0 ? tabs.labels[tabs.selectedIndex]
                                                                                         : L10n.tr.episodesLabel
            selectAction: (index) => root.openEpisode(index)
            longPressAction: (index) => { if (typeof root.menuAction === "function") root.menuAction(index) }
            verticalNavigation: (up) => {
                if (up && root.rail.tabsShown) {
                    tabs.forceActiveFocus()
                    return true
                }
                return up && typeof root.exitUp === "function" && root.exitUp() === true
            }
            itemDelegate: MinimalistEpisodeCard {
                width: root.rail ? root.rail.cardWidth : 200
                height: railRow.height
                nameSize: root.rail ? root.rail.nameSize : 18
                onOpened: index => root.openEpisode(index)
                onMenuRequested: index => { if (typeof root.menuAction === "function") root.menuAction(index) }
            }
        }
    }
}
