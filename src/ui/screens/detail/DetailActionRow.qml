import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The page's action row: the primary button (where the page's focus starts,
// where Up from the first section returns, and where Down from the header's
// overview leads) and the item's buttons; what does not fit waits behind the
// more control, or, when every button is asked for, the row scrolls
// sideways. Which buttons stand where and where each key leads come from the
// row's model; its pickers (tracks, versions, the rating, the playback
// options, cast targets, download scopes and qualities, the administrator's
// menu) and its confirmations open in the list dialog.
FocusScope {
    id: root
    property bool compact: false
    property ItemDetailScreenModel screenModel: null
    property var upAction: null
    property var downAction: null
    property var sidebarAction: null
    // Right past the last button (the modern page's up-next card); none: the key stays.
    property var rightEdgeAction: null
    signal displayOptionsRequested()
    // (overflow) => {}: a button took the focus; an overflow button keeps the
    // page where it is and asks for the row to be shown.
    property var focusedAction: null
    property bool centred: true
    // Space between the page's edges and the row's lines.
    property real margin: compact ? 16 : 48
    // A target stands beside the row (the modern page's up-next card):
    // Right past the end of any line reaches it through rightEdgeAction.
    property bool edgeBeside: false
    // The layout's own cap on the first row's controls (-1: the preference's).
    property int forcedCount: -1
    // More opens "More Actions" (the spotlight look) instead of unfolding
    // the second row.
    property bool overflowMenu: false
    readonly property real uiScale: screenModel ? screenModel.uiScale : 1
    readonly property real gap: compact ? 4 : 8 * uiScale
    readonly property real lineGap: compact ? 10 : 12 * uiScale
    readonly property real buttonWidth: compact ? 80 : 108 * uiScale
    readonly property Repeater firstRepeater: rowModel.scrollsSideways && line.item ? line.item.lineButtons : flowRepeater
    readonly property Item primary: firstRepeater.count > 0 ? firstRepeater.itemAt(0) : null
    readonly property DetailActionRowModel rowModel: host.model
    readonly property var picker: host.picker

    implicitHeight: column.implicitHeight

    DetailActionRowHost {
        id: host
        screenModel: root.screenModel
        compact: root.compact
        uiScale: root.uiScale
        rowWidth: firstFlow.width
        edgeBeside: root.edgeBeside
        forcedCount: root.forcedCount
        overflowMenu: root.overflowMenu
        onDisplayOptionsRequested: root.displayOptionsRequested()
    }

    // The key of the control that last had the focus: when a rebuild takes
    // its delegate away (Watched drops Restart), the focus goes back to the
    // same key, else to the primary button, instead of being lost.
    property string lastFocusedKey: ""
    function restoreFocus() {
        if (!root.activeFocus || !root.Window.window || root.Window.window.activeFocusItem !== root)
            return
        const lists = [firstRepeater, overflowRepeater]
        for (let l = 0; l < lists.length; ++l) {
            for (let i = 0; i < lists[l].count; ++i) {
                const item = lists[l].itemAt(i)
                if (item && item.entryKey === root.lastFocusedKey && item.visible) {
                    item.forceActiveFocus()
                    return
                }
            }
        }
        if (root.primary)
            root.primary.forceActiveFocus()
    }
    Connections {
        target: rowModel
        function onRowChanged() { Qt.callLater(root.restoreFocus) }
    }

    function lead(target) {
        let item = null
        switch (target.kind) {
        case DetailActionRowModel.TargetEntry: item = firstRepeater.itemAt(target.index); break
        case DetailActionRowModel.TargetMore: item = more; break
        case DetailActionRowModel.TargetOverflow: item = overflowRepeater.itemAt(target.index); break
        case DetailActionRowModel.TargetUp: if (typeof root.upAction === "function") root.upAction(); break
        case DetailActionRowModel.TargetDown: if (typeof root.downAction === "function") root.downAction(); break
        case DetailActionRowModel.TargetSidebar: if (typeof root.sidebarAction === "function") root.sidebarAction(); break
        case DetailActionRowModel.TargetRightEdge: if (typeof root.rightEdgeAction === "function") root.rightEdgeAction(); break
        }
        if (item)
            item.forceActiveFocus()
    }

    function handleKey(event, control, index) {
        let key
        if (DpadKeys.isLeftKey(event.key)) key = DetailActionRowModel.Left
        else if (DpadKeys.isRightKey(event.key)) key = DetailActionRowModel.Right
        else if (DpadKeys.isUpKey(event.key)) key = DetailActionRowModel.Up
        else if (DpadKeys.isDownKey(event.key)) key = DetailActionRowModel.Down
        else return false
        lead(rowModel.focusTarget(control, index, key, Qt.application.layoutDirection === Qt.RightToLeft))
        return true
    }

    function focused(item, overflow) {
        root.lastFocusedKey = item.entryKey
        if (typeof root.focusedAction === "function")
            root.focusedAction(overflow)
    }

    // What every button of the row shares, read from the theme once.
    DetailActionButtonLook {
        id: buttonLook
        compact: root.compact
        uiScale: root.uiScale
        neon: Theme.isNeonPulse
        focusColor: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
        focusBorderWidth: FocusTheme.focusBorderWidth
        accent: Theme.colors.accent
        onSurface: Theme.colors.onSurface
        buttonFocused: Theme.colors.buttonFocused
        onButtonFocused: Theme.colors.onButtonFocused
        onButtonNormal: Theme.colors.onButtonNormal
        tileRadius: Theme.radius(root.compact ? 14 : 15 * (root.compact ? 1 : root.uiScale))
        captionSize: Theme.text.labelSmall.size || 11
        keyboardMode: InputModeTracker.keyboardMode
    }
    readonly property DetailActionButtonLook look: buttonLook

    // An entry of the row: its texts, icon and state come from its row of
    // the entries.
    component EntryButton: DetailActionButtonItem {
        required property int index
        look: root.look
        row: index
        place: index
        onActivated: rowModel.press(action)
        onLongPressed: rowModel.longPress(action)
    }

    Column {
        id: column
        width: parent.width
        spacing: root.lineGap

        Flow {
            id: firstFlow
            readonly property real margin: root.margin
            visible: !rowModel.scrollsSideways
            x: root.centred ? Math.max(margin, (root.width - childrenRect.width) / 2) : margin
            width: root.width - 2 * margin
            spacing: root.gap

            Repeater {
                id: flowRepeater
                model: rowModel.scrollsSideways ? null : rowModel.firstRow
                delegate: EntryButton {
                    entries: rowModel.firstRow
                    focus: index === 0
                    keyHandler: (event) => root.handleKey(event, DetailActionRowModel.Entry, index)
                    onActiveFocusChanged: if (activeFocus) root.focused(this, false)
                }
            }

            DetailActionButtonItem {
                id: more
                objectName: "detailMoreButton"
                entryKey: "more"
                visible: rowModel.hasMore
                look: root.look
                label: rowModel.moreLabel
                icon: rowModel.moreIcon
                // A click gives More the keys first: "More Actions" hands them
                // back to it when it closes, wherever they were before.
                onActivated: {
                    if (rowModel.overflowMenu) {
                        more.forceActiveFocus()
                        host.openOverflowMenu()
                    } else {
                        rowModel.toggleExpanded()
                    }
                }
                keyHandler: (event) => root.handleKey(event, DetailActionRowModel.More, 0)
                onActiveFocusChanged: if (activeFocus) root.focused(this, false)
            }
        }

        // The sideways line, built only for a row that scrolls.
        Loader {
            id: line
            x: root.margin
            width: root.width - 2 * x
            active: rowModel.scrollsSideways
            visible: active
            focus: active
            sourceComponent: HorizontalActionRow {
                id: lineRow
                readonly property alias lineButtons: lineRepeater
                objectName: "detailActionLine"
                width: line.width
                count: lineRepeater.count
                buttonWidth: root.buttonWidth
                spacing: root.gap
                tv: Theme.isTV
                phone: Theme.isPhoneLayout
                centred: root.centred
                Repeater {
                    id: lineRepeater
                    model: rowModel.firstRow
                    delegate: EntryButton {
                        entries: rowModel.firstRow
                        focus: index === 0
                        keyHandler: (event) => root.handleKey(event, DetailActionRowModel.Entry, index)
                        onActiveFocusChanged: if (activeFocus) {
                            lineRow.ensureVisible(index)
                            root.focused(this, false)
                        }
                    }
                }
            }
        }

        Flow {
            id: overflowFlow
            visible: rowModel.expanded
            x: root.centred ? Math.max(firstFlow.margin, (root.width - childrenRect.width) / 2) : firstFlow.margin
            width: root.width - 2 * firstFlow.margin
            spacing: root.gap
            Repeater {
                id: overflowRepeater
                model: rowModel.overflow
                delegate: EntryButton {
                    entries: rowModel.overflow
                    place: root.firstRepeater.count + index
                    keyHandler: (event) => root.handleKey(event, DetailActionRowModel.Overflow, index)
                    onActiveFocusChanged: if (activeFocus) root.focused(this, true)
                }
            }
        }

        // The request service's downloads of the title, at the start edge.
        SeerrItemDownloadBars {
            objectName: "seerrItemDownloadBars"
            x: firstFlow.margin
            width: root.width - 2 * firstFlow.margin
            downloads: rowModel.seerrDownloads
        }
    }
}
