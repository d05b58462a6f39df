import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The season selector on a phone: one trigger with the selected season's
// dot and name and, with two seasons or more, a chevron; a tap or select
// opens a menu of the seasons under it (or above it, where there is more
// room), the chosen one reported even when it is the selected season. Up
// and Down go to the owner's actions; keys wait while the menu is open.
FocusScope {
    id: root
    property NouveauEpisodesRail rail: null
    // () => bool: Up and Down from the trigger.
    property var navigateUp: null
    property var navigateDown: null
    signal seasonPicked(int season)
    readonly property bool choosable: !!rail && rail.selectorFocusable
    readonly property int selected: rail ? rail.selectedSeason : -1
    readonly property bool menuOpen: menu.opened || menu.visible
    readonly property color onSurface: Theme.colors.onSurface
    // A season's label, read from the labels' list so that a change of
    // language shows at once.
    function labelOf(season) {
        const at = rail ? rail.seasons.indexOf(season) : -1
        return at >= 0 && at < rail.seasonLabels.length ? rail.seasonLabels[at] : ""
    }

    function dotOf(season) {
        if (!root.rail)
            return -1
        const at = root.rail.seasons.indexOf(season)
        return at >= 0 ? Number(root.rail.seasonDots[at]) : -1
    }
    function placeMenu() {
        const corner = trigger.mapToItem(null, 0, 0)
        const place = root.rail.menuPlace(Qt.rect(corner.x, corner.y, trigger.width, trigger.height),
                                          trigger.Window.width, trigger.Window.height)
        menu.x = place.x
        menu.y = place.y
        menu.width = place.width
        menu.height = place.height
        menu.below = place.below
    }
    function openMenu() {
        if (!root.choosable || menu.visible || !trigger.Window.window)
            return
        placeMenu()
        menu.open()
    }
    // The page may still be scrolling the section into view when the menu
    // opens: the menu follows its trigger until that ends.
    Timer {
        interval: 16
        repeat: true
        running: menu.visible
        property point last
        onTriggered: {
            const corner = trigger.mapToItem(null, 0, 0)
            if (corner.x === last.x && corner.y === last.y)
                return
            last = corner
            root.placeMenu()
        }
    }

    implicitWidth: trigger.width
    implicitHeight: 44

    Item {
        id: trigger
        objectName: "nouveauSeasonTrigger"
        readonly property bool lit: activeFocus || pointer.containsMouse
        width: row.implicitWidth + 4
        height: Math.max(44, row.implicitHeight + 12)
        focus: true
        activeFocusOnTab: root.choosable
        Accessible.role: Accessible.ComboBox
        Accessible.name: root.labelOf(root.selected)
        Accessible.focusable: root.choosable
        Accessible.onPressAction: root.openMenu()
        Keys.onPressed: (event) => {
            if (DpadKeys.isSelectKey(event.key) || event.key === Qt.Key_Space) {
                if (!event.isAutoRepeat)
                    root.openMenu()
                event.accepted = true
            } else if (root.menuOpen) {
                event.accepted = false
            } else if (DpadKeys.isUpKey(event.key)) {
                event.accepted = typeof root.navigateUp === "function" && root.navigateUp() === true
            } else if (DpadKeys.isDownKey(event.key)) {
                if (typeof root.navigateDown === "function")
                    root.navigateDown()
                event.accepted = true
            }
        }
        FocusRing {
            anchors.fill: parent
            anchors.margins: -2
            radius: 14
            focused: trigger.activeFocus
            ringColor: FocusTheme.focusBorderColor
            suppressGlow: true
        }
        Row {
            id: row
            x: 2
            anchors.verticalCenter: parent.verticalCenter
            NouveauSeasonDot {
                anchors.verticalCenter: parent.verticalCenter
                status: root.dotOf(root.selected)
            }
            Item { width: 9; height: 1; visible: root.dotOf(root.selected) >= 0 }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.labelOf(root.selected)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: Theme.withOpacity(root.onSurface, trigger.lit ? 1 : 0.94)
            }
            Item { width: 5; height: 1; visible: root.choosable }
            Item {
                visible: root.choosable
                width: 18
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                AdaptiveIcon { y: -2; anchors.horizontalCenter: parent.horizontalCenter; icon: "expand_less"; size: 17; color: Theme.withOpacity(root.onSurface, 0.62) }
                AdaptiveIcon { y: parent.height - 15; anchors.horizontalCenter: parent.horizontalCenter; icon: "expand_more"; size: 17; color: Theme.withOpacity(root.onSurface, 0.62) }
            }
        }
        MouseArea {
            id: pointer
            anchors.fill: parent
            enabled: root.choosable
            hoverEnabled: root.choosable
            cursorShape: root.choosable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: root.openMenu()
        }
    }

    FocusRestoringDialog {
        id: menu
        property bool below: true
        property int picked: -1
        anchors.centerIn: undefined
        barrierColor: Qt.rgba(0, 0, 0, 0.12)
        onAboutToShow: picked = -1
        onOpened: {
            const at = root.rail ? root.rail.seasons.indexOf(root.selected) : -1
            const entry = rows.itemAt(Math.max(0, at))
            if (entry)
                entry.forceActiveFocus()
        }
        onClosed: if (picked >= 0) root.seasonPicked(picked)
        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: 180; easing.type: Easing.OutCubic }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180; easing.type: Easing.InCubic }
        }
        Rectangle {
            objectName: "nouveauSeasonMenu"
            width: menu.width
            height: menu.height
            radius: 24
            color: Qt.rgba(0x17 / 255, 0x19 / 255, 0x1D / 255, 0.72)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.16)
            clip: true
            Flickable {
                anchors.fill: parent
                anchors.margins: 8
                contentHeight: list.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: list
                    width: parent.width
                    Repeater {
                        id: rows
                        model: root.rail ? root.rail.seasons : []
                        delegate: Item {
                            id: entry
                            required property var modelData
                            required property int index
                            readonly property bool selected: modelData === root.selected
                            objectName: "nouveauSeasonMenuItem_" + String(modelData)
                            width: list.width
                            height: 44
                            activeFocusOnTab: true
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: root.labelOf(modelData)
                            Accessible.checkable: true
                            Accessible.checked: selected
                            Accessible.focusable: true
                            Accessible.onPressAction: entry.pick()
                            function pick() {
                                menu.picked = entry.modelData
                                menu.close()
                            }
                            Keys.onPressed: (event) => {
                                if (DpadKeys.isSelectKey(event.key) || event.key === Qt.Key_Space) {
                                    if (!event.isAutoRepeat)
                                        entry.pick()
                                    event.accepted = true
                                } else if (DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)) {
                                    const next = rows.itemAt(entry.index + (DpadKeys.isUpKey(event.key) ? -1 : 1))
                                    if (next)
                                        next.forceActiveFocus()
                                    event.accepted = true
                                }
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 16
                                color: entry.selected ? Qt.rgba(1, 1, 1, 0.12) : press.pressed ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                                border.width: entry.activeFocus ? 1.5 : 0
                                border.color: Theme.withOpacity(root.onSurface, 0.92)
                                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
                            }
                            Item {
                                x: 14
                                width: 10
                                height: parent.height
                                NouveauSeasonDot { anchors.verticalCenter: parent.verticalCenter; status: root.dotOf(entry.modelData) }
                            }
                            Text {
                                x: 14 + 10 + 8
                                width: parent.width - x - 8 - 20 - 14
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.labelOf(entry.modelData)
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 16
                                font.weight: entry.selected ? Font.DemiBold : Font.Medium
                                color: Theme.withOpacity(root.onSurface, entry.selected ? 1 : 0.92)
                            }
                            AdaptiveIcon {
                                visible: entry.selected
                                x: parent.width - 14 - 20
                                anchors.verticalCenter: parent.verticalCenter
                                icon: "check"
                                size: 19
                                color: Theme.withOpacity(root.onSurface, 0.96)
                            }
                            MouseArea {
                                id: press
                                anchors.fill: parent
                                onClicked: entry.pick()
                            }
                        }
                    }
                }
            }
        }
    }
}
