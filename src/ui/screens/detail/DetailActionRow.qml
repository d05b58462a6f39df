import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The page's action row: the primary button (where the page's focus starts,
// where Up from the first section returns, and where Down from the header's
// overview leads) and the item's buttons; what does not fit waits behind the
// more control. Which buttons stand where and where each key leads come from
// the row's model.
FocusScope {
    id: root
    property bool compact: false
    property var screenModel: null
    property var upAction: null
    property var downAction: null
    property var sidebarAction: null
    property bool centred: compact
    readonly property Item primary: firstRepeater.count > 0 ? firstRepeater.itemAt(0) : null
    readonly property alias rowModel: rowModel

    implicitHeight: column.implicitHeight

    DetailActionRowModel {
        id: rowModel
        screenModel: root.screenModel
        tv: Theme.isTV
        compact: root.compact
        windowWidth: root.Window.window ? root.Window.window.width : 1280
        uiScale: root.screenModel ? root.screenModel.uiScale : 1
        onNavigate: (location) => AppRouter.push(location)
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
        const kind = target.kind
        let item = null
        if (kind === "entry")
            item = firstRepeater.itemAt(target.index)
        else if (kind === "more")
            item = more
        else if (kind === "overflow")
            item = overflowRepeater.itemAt(target.index)
        else if (kind === "up" && typeof root.upAction === "function")
            root.upAction()
        else if (kind === "down" && typeof root.downAction === "function")
            root.downAction()
        else if (kind === "sidebar" && typeof root.sidebarAction === "function")
            root.sidebarAction()
        if (item)
            item.forceActiveFocus()
    }

    function handleKey(event, control, index, activate) {
        let key = ""
        if (DpadKeys.isActivateKey(event)) {
            activate()
            event.accepted = true
            return
        }
        if (DpadKeys.isLeftKey(event.key)) key = "left"
        else if (DpadKeys.isRightKey(event.key)) key = "right"
        else if (DpadKeys.isUpKey(event.key)) key = "up"
        else if (DpadKeys.isDownKey(event.key)) key = "down"
        else return
        lead(rowModel.focusTarget(control, index, key, Qt.application.layoutDirection === Qt.RightToLeft))
        event.accepted = true
    }

    component RowButton: Rectangle {
        id: button
        property string label
        property string icon
        property bool lit: false
        property color litColor: "white"
        property bool primaryButton: false
        property string entryKey: ""
        signal activated()
        onActiveFocusChanged: if (activeFocus) root.lastFocusedKey = entryKey
        activeFocusOnTab: true
        width: buttonRow.implicitWidth + (primaryButton ? 40 : 28)
        height: 48
        radius: 24
        color: activeFocus ? "white" : Theme.withOpacity("white", hover.hovered ? 0.3 : (primaryButton ? 0.18 : 0.1))
        border.width: activeFocus ? 0 : 1
        border.color: Theme.withOpacity("white", 0.25)
        Row {
            id: buttonRow
            anchors.centerIn: parent
            spacing: 8
            AdaptiveIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: button.icon
                size: 24
                color: button.lit ? button.litColor : (button.activeFocus ? "black" : "white")
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                textFormat: Text.PlainText
                font.pixelSize: button.primaryButton ? 16 : 15
                font.weight: button.primaryButton ? Font.DemiBold : Font.Medium
                color: button.activeFocus ? "black" : "white"
            }
        }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: button.activated() }
    }

    Column {
        id: column
        width: parent.width
        spacing: 12

        Flow {
            id: firstFlow
            readonly property real margin: root.compact ? 16 : 48
            x: root.centred ? Math.max(margin, (root.width - childrenRect.width) / 2) : margin
            width: root.width - 2 * margin
            spacing: 12

            Repeater {
                id: firstRepeater
                model: rowModel.firstRow
                delegate: RowButton {
                    required property int index
                    required property string key
                    required property var model
                    objectName: model.primary ? "detailPlayButton" : "detailAction_" + key
                    entryKey: key
                    focus: index === 0
                    label: model.label
                    icon: model.icon
                    lit: model.lit
                    litColor: model.litColor
                    primaryButton: model.primary
                    onActivated: rowModel.press(key)
                    Keys.onPressed: (event) => root.handleKey(event, "entry", index, () => rowModel.press(key))
                }
            }

            RowButton {
                id: more
                objectName: "detailMoreButton"
                entryKey: "more"
                visible: rowModel.hasMore
                label: rowModel.moreLabel
                icon: rowModel.moreIcon
                onActivated: rowModel.toggleExpanded()
                Keys.onPressed: (event) => root.handleKey(event, "more", 0, () => rowModel.toggleExpanded())
            }
        }

        Flow {
            id: overflowFlow
            visible: rowModel.expanded
            x: firstFlow.x
            width: firstFlow.width
            spacing: 12
            Repeater {
                id: overflowRepeater
                model: rowModel.overflow
                delegate: RowButton {
                    required property int index
                    required property string key
                    required property var model
                    objectName: "detailAction_" + key
                    entryKey: key
                    label: model.label
                    icon: model.icon
                    lit: model.lit
                    litColor: model.litColor
                    onActivated: rowModel.press(key)
                    Keys.onPressed: (event) => root.handleKey(event, "overflow", index, () => rowModel.press(key))
                }
            }
        }
    }
}
