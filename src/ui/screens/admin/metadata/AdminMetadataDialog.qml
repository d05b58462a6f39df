import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A dialog of the metadata editor: a title, its fields, Cancel and the
// filled confirm button. Only the confirm button answers yes.
FocusRestoringDialog {
    id: dialog
    property string title
    property string confirmLabel
    property bool destructive: false
    property bool confirmEnabled: true
    default property alias fields: slot.data
    // The control that takes the focus on opening; Cancel when none.
    property Item firstFocus: null
    signal confirmed()

    function confirmNow() {
        if (!dialog.confirmEnabled)
            return
        dialog.confirmed()
        dialog.close()
    }

    onOpened: Qt.callLater(() => (dialog.firstFocus ? dialog.firstFocus : cancelButton).forceActiveFocus())

    Rectangle {
        objectName: dialog.objectName
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        id: surface
        // Up and Down walk the dialog's controls.
        Keys.onPressed: event => {
            if (!DpadKeys.isUpKey(event.key) && !DpadKeys.isDownKey(event.key))
                return
            const from = surface.Window.activeFocusItem
            const next = from ? from.nextItemInFocusChain(DpadKeys.isDownKey(event.key)) : null
            for (let p = next; p; p = p.parent)
                if (p === surface) {
                    next.forceActiveFocus()
                    break
                }
            event.accepted = true
        }
        width: Math.max(280, Math.min(460, (dialog.parent ? dialog.parent.width : 492) - 32))
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.96)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 16
            Text {
                width: parent.width
                text: dialog.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Column {
                id: slot
                width: parent.width
                spacing: 12
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                AdminPanelButton {
                    id: cancelButton
                    objectName: dialog.objectName + "Cancel"
                    text: L10n.tr.cancel
                    onPressed: dialog.close()
                    KeyNavigation.right: confirmButton
                }
                AdminPanelButton {
                    id: confirmButton
                    objectName: dialog.objectName + "Confirm"
                    filled: true
                    enabled: dialog.confirmEnabled
                    text: dialog.confirmLabel
                    onPressed: dialog.confirmNow()
                    KeyNavigation.left: cancelButton
                }
            }
        }
    }
}
