import QtQuick
import TarvoTV
import TarvoTV.Design

// The framed block of directors, writers and studios. Off compact layouts
// the groups stand side by side and focus moves between whole groups: select
// enters a group (or opens its only entry), the arrows then move between its
// chips, select opens one, and back leaves the group again. Compact layouts
// stack the groups and every chip is an ordinary focus stop.
FocusScope {
    id: root
    property var groups            // label, names, routes
    property bool compact: false
    // Up and Down out of the section (functions returning nothing).
    property var focusUp: null
    property var focusDown: null
    property int activeGroup: -1
    readonly property color focusColor: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor

    implicitHeight: frame.height

    function open(route) {
        if (route && route.length > 0)
            AppRouter.push(route)
    }
    function enter(index, names, routes) {
        if (names.length === 1) {
            open(routes[0])
            return
        }
        activeGroup = index
        Qt.callLater(() => {
            const cell = cells.itemAt(index)
            if (cell && root.activeGroup === index)
                cell.focusChip(0)
        })
    }
    // Compact: the chips are the section's focus stops. Enters at the first.
    function enterFirst() {
        const chip = root.compact ? compactChips()[0] : null
        if (chip)
            chip.forceActiveFocus()
        else
            root.forceActiveFocus()
    }
    function compactChips() {
        const chips = []
        for (let g = 0; g < cells.count; ++g) {
            const cell = cells.itemAt(g)
            for (let i = 0; cell && i < cell.chipCount; ++i)
                chips.push(cell.chipAt(i))
        }
        return chips
    }
    // The chip a direction key leads to from `chip` (by where the chips
    // stand: the nearest line above or below, the neighbour on the same
    // line), or null at the section's edge.
    function chipToward(chip, key) {
        const here = chip.mapToItem(root, 0, 0)
        let best = null
        let bestScore = Infinity
        for (const other of compactChips()) {
            if (other === chip)
                continue
            const at = other.mapToItem(root, 0, 0)
            const dy = at.y - here.y
            const dx = at.x - here.x
            let score = Infinity
            if (DpadKeys.isDownKey(key) && dy > chip.height / 2)
                score = dy * 10000 + Math.abs(dx)
            else if (DpadKeys.isUpKey(key) && dy < -chip.height / 2)
                score = -dy * 10000 + Math.abs(dx)
            else if (DpadKeys.isRightKey(key) && Math.abs(dy) < chip.height / 2 && dx > 0)
                score = dx
            else if (DpadKeys.isLeftKey(key) && Math.abs(dy) < chip.height / 2 && dx < 0)
                score = -dx
            if (score < bestScore) {
                bestScore = score
                best = other
            }
        }
        return best
    }
    function compactKey(chip, event) {
        if (!DpadKeys.isDirectional(event.key))
            return false
        const next = chipToward(chip, event.key)
        if (next) {
            next.forceActiveFocus()
            return true
        }
        if (DpadKeys.isUpKey(event.key) && typeof root.focusUp === "function") {
            root.focusUp()
            return true
        }
        if (DpadKeys.isDownKey(event.key) && typeof root.focusDown === "function") {
            root.focusDown()
            return true
        }
        return false
    }
    function exitGroup() {
        const index = activeGroup
        activeGroup = -1
        const cell = cells.itemAt(index)
        if (cell)
            cell.forceActiveFocus()
    }

    BackInterceptor {
        stage: BackInterceptor.Inline
        enabled: root.activeGroup >= 0
        onBackRequested: event => { root.exitGroup(); event.accepted = true }
    }

    Rectangle {
        id: frame
        width: root.width
        height: layout.height + 2
        radius: 12
        color: Theme.isNeonPulse ? Theme.withOpacity(Theme.colors.background, 0.25) : Theme.withOpacity("white", 0.03)
        border.width: Theme.isNeonPulse ? 1.2 : 1
        border.color: Theme.isNeonPulse ? Theme.withOpacity(Theme.colors.accent, 0.95) : Theme.withOpacity("white", 0.06)

        Grid {
            id: layout
            x: 1
            y: 1
            width: parent.width - 2
            columns: root.compact ? 1 : Math.max(1, cells.count)
            Repeater {
                id: cells
                model: root.groups
                delegate: FocusScope {
                    id: cell
                    required property int index
                    required property string label
                    required property var names
                    required property var routes
                    readonly property bool entered: root.activeGroup === index
                    objectName: "metadataGroup_" + index
                    width: root.compact ? layout.width : layout.width / Math.max(1, cells.count)
                    height: root.compact ? cellColumn.height + 24 : Math.max(cellColumn.height + 24, layout.tallest)
                    activeFocusOnTab: !root.compact
                    focus: index === 0

                    readonly property int chipCount: chipRepeater.count
                    function chipAt(i) { return chipRepeater.itemAt(i) }
                    function focusChip(i) {
                        const chip = chipRepeater.itemAt(i)
                        if (chip)
                            chip.forceActiveFocus()
                    }

                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: 11
                        visible: !root.compact
                        color: cell.activeFocus && !cell.entered ? Theme.withOpacity(root.focusColor, 0.1) : "transparent"
                        border.width: 1.5
                        border.color: cell.activeFocus && !cell.entered ? root.focusColor : "transparent"
                    }
                    Rectangle {
                        visible: !root.compact && cell.index > 0
                        width: 1
                        height: parent.height
                        color: Theme.isNeonPulse ? Theme.withOpacity(Theme.colors.accent, 0.8) : Theme.withOpacity("white", 0.08)
                    }
                    Column {
                        id: cellColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 8
                        Text {
                            width: parent.width
                            horizontalAlignment: root.compact ? Text.AlignLeft : Text.AlignHCenter
                            text: cell.label
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            font.letterSpacing: 1.0
                            color: Theme.isNeonPulse ? Theme.colors.accent : Theme.withOpacity("white", 0.4)
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            Repeater {
                                id: chipRepeater
                                model: cell.names
                                delegate: Rectangle {
                                    id: chip
                                    required property int index
                                    required property string modelData
                                    readonly property string route: cell.routes[index] || ""
                                    readonly property bool lit: activeFocus || chipHover.hovered
                                    objectName: "metadataChip_" + cell.index + "_" + index
                                    width: chipText.implicitWidth + 20
                                    height: chipText.implicitHeight + 10
                                    radius: 8
                                    activeFocusOnTab: root.compact || cell.entered
                                    color: lit ? Theme.withOpacity(FocusTheme.focusBorderColor, 0.15) : Theme.withOpacity("white", 0.04)
                                    border.width: 1.5
                                    border.color: lit ? FocusTheme.focusBorderColor
                                                      : Theme.isNeonPulse ? Theme.withOpacity(Theme.colors.accent, 0.3)
                                                                          : Theme.withOpacity("white", 0.1)
                                    Text {
                                        id: chipText
                                        anchors.centerIn: parent
                                        text: chip.modelData
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        color: chip.lit ? "white" : Theme.withOpacity("white", 0.85)
                                    }
                                    HoverHandler { id: chipHover; cursorShape: chip.route.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor }
                                    TapHandler { onTapped: root.open(chip.route) }
                                    Keys.onPressed: (event) => {
                                        if (DpadKeys.isActivateKey(event)) {
                                            root.open(chip.route)
                                            event.accepted = true
                                        } else if (cell.entered && DpadKeys.isLeftKey(event.key)) {
                                            cell.focusChip(Math.max(0, chip.index - 1))
                                            event.accepted = true
                                        } else if (cell.entered && DpadKeys.isRightKey(event.key)) {
                                            cell.focusChip(Math.min(chipRepeater.count - 1, chip.index + 1))
                                            event.accepted = true
                                        } else if (cell.entered && DpadKeys.isDirectional(event.key)) {
                                            event.accepted = true // an entered group keeps the focus
                                        } else if (root.compact) {
                                            event.accepted = root.compactKey(chip, event)
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Keys.onPressed: (event) => {
                        if (cell.entered || root.compact)
                            return
                        if (DpadKeys.isActivateKey(event)) {
                            root.enter(cell.index, cell.names, cell.routes)
                        } else if (DpadKeys.isLeftKey(event.key)) {
                            if (cell.index > 0)
                                cells.itemAt(cell.index - 1).forceActiveFocus()
                        } else if (DpadKeys.isRightKey(event.key)) {
                            if (cell.index < cells.count - 1)
                                cells.itemAt(cell.index + 1).forceActiveFocus()
                        } else if (DpadKeys.isUpKey(event.key)) {
                            if (typeof root.focusUp === "function") root.focusUp()
                        } else if (DpadKeys.isDownKey(event.key)) {
                            if (typeof root.focusDown === "function") root.focusDown()
                        } else {
                            return
                        }
                        event.accepted = true
                    }
                }
            }
            property real tallest: {
                let h = 0
                for (let i = 0; i < cells.count; ++i) {
                    const c = cells.itemAt(i)
                    if (c)
                        h = Math.max(h, c.children[2].height + 24)
                }
                return h
            }
        }
    }
    onGroupsChanged: activeGroup = -1
}
