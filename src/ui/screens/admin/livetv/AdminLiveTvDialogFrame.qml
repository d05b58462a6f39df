import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A live TV dialog: its title, fields that scroll, Cancel and the filled
// confirming button. It opens while `shown` and stays open, as typed, while
// the server has what it sent; closing it any other way calls `dismissed`.
// Up and Down walk its controls.
FocusRestoringDialog {
    id: dialog

    property string title
    property string confirmLabel: L10n.tr.save
    property bool shown: false
    property bool busy: false
    default property alias fields: column.data
    readonly property alias cancelButton: cancel
    signal confirmed()
    signal dismissed()

    barrierDismissible: !busy
    onShownChanged: shown ? open() : close()
    onOpened: {
        const first = dialog.firstControl(column)
        if (first)
            first.forceActiveFocus()
        else
            cancel.forceActiveFocus()
    }
    onClosed: if (shown) dismissed()

    // The first visible control in the fields, depth first.
    function firstControl(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible)
                continue
            if (child.activeFocusOnTab && child.enabled)
                return child
            const inner = dialog.firstControl(child)
            if (inner)
                return inner
        }
        return null
    }
    function move(forward) {
        const from = surface.Window.activeFocusItem
        if (!from)
            return false
        let next = from.nextItemInFocusChain(forward)
        for (let i = 0; next && i < 64 && !dialog.inside(next); ++i)
            next = next.nextItemInFocusChain(forward)
        if (!next || !dialog.inside(next))
            return false
        next.forceActiveFocus()
        return true
    }
    function inside(item) {
        for (let p = item; p; p = p.parent) {
            if (p === surface)
                return true
        }
        return false
    }

    Rectangle {
        id: surface
        objectName: dialog.objectName
        width: Math.min(400, (dialog.parent ? dialog.parent.width : 432) - 32)
        height: Math.min(header.height + flick.contentHeight + actions.height + 80,
                         (dialog.parent ? dialog.parent.height : 800) - 48)
        radius: Theme.radius(16)
        color: Theme.colors.surface
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        Keys.onPressed: event => {
            if (DpadKeys.isDownKey(event.key) || DpadKeys.isUpKey(event.key))
                event.accepted = dialog.move(DpadKeys.isDownKey(event.key))
        }

        Text {
            id: header
            x: 24; y: 24
            width: parent.width - 48
            textFormat: Text.PlainText
            text: dialog.title
            color: Theme.colors.onSurface
            font.pixelSize: 20
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Flickable {
            id: flick
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: actions.top
                      topMargin: 16; bottomMargin: 16; leftMargin: 24; rightMargin: 24 }
            contentHeight: column.implicitHeight + 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                y: 4
                width: flick.width
                spacing: 12
            }
            function reveal(item) {
                if (!item || !dialog.inside(item))
                    return
                const p = item.mapToItem(column, 0, 0)
                if (p.y < contentY)
                    contentY = Math.max(0, p.y - 8)
                else if (p.y + item.height > contentY + height)
                    contentY = Math.min(contentHeight - height, p.y + item.height - height + 8)
            }
        }
        Connections {
            target: surface.Window.window
            function onActiveFocusItemChanged() { flick.reveal(surface.Window.activeFocusItem) }
        }
        Row {
            id: actions
            anchors { right: parent.right; bottom: parent.bottom; rightMargin: 24; bottomMargin: 20 }
            spacing: 8
            BusyIndicator {
                visible: dialog.busy
                running: visible
                width: 40; height: 40
            }
            AdminPanelButton {
                id: cancel
                objectName: dialog.objectName + "Cancel"
                text: L10n.tr.cancel
                enabled: !dialog.busy
                KeyNavigation.right: confirm
                onPressed: dialog.close()
            }
            AdminPanelButton {
                id: confirm
                objectName: dialog.objectName + "Confirm"
                filled: true
                enabled: !dialog.busy
                text: dialog.confirmLabel
                KeyNavigation.left: cancel
                onPressed: dialog.confirmed()
            }
        }
    }
}
