import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Asks before a settings change or a destructive action: a title, a message,
// Cancel (focused first) and the confirm button, red when destructive.
// Only the confirm button answers yes; closing it any other way answers no.
FocusRestoringDialog {
    id: dialog
    property string title
    property string message
    property string confirmLabel
    property bool destructive: true
    signal confirmed()

    // Cancel first on every opening, not only the first one.
    onOpened: cancelButton.forceActiveFocus()

    Rectangle {
        // The popup is no item: its surface carries its name.
        objectName: dialog.objectName
        width: Math.max(280, Math.min(420, (dialog.parent ? dialog.parent.width : 452) - 32))
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.92)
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
            Text {
                width: parent.width
                text: dialog.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                font.pixelSize: 15
            }
            // Buttons act on the select key's release: the release of the
            // press that closes the dialog must not reach the page below.
            Row {
                anchors.right: parent.right
                spacing: 8
                FocusableButton {
                    id: cancelButton
                    objectName: dialog.objectName + "Cancel"
                    width: cancelText.implicitWidth + 32
                    height: 44
                    cornerRadius: 8
                    autofocus: true
                    semanticLabel: cancelText.text
                    Accessible.role: Accessible.Button
                    pressAction: () => dialog.close()
                    Text {
                        id: cancelText
                        anchors.centerIn: parent
                        text: L10n.tr.cancel
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        color: Theme.colors.onSurface
                    }
                }
                FocusableButton {
                    id: confirm
                    objectName: dialog.objectName + "Confirm"
                    width: confirmText.implicitWidth + 32
                    height: 44
                    cornerRadius: 8
                    semanticLabel: confirmText.text
                    Accessible.role: Accessible.Button
                    // Yes is said before the dialog closes: `finished` then
                    // comes after it, for callers that treat it as no.
                    pressAction: () => {
                        dialog.confirmed()
                        dialog.close()
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: dialog.destructive ? (confirm.activeFocus ? "#d32f2f" : "#b71c1c")
                                                 : (confirm.activeFocus ? Theme.colors.accent : Theme.withOpacity(Theme.colors.accent, 0.8))
                    }
                    Text {
                        id: confirmText
                        anchors.centerIn: parent
                        text: dialog.confirmLabel
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        font.bold: true
                        color: "white"
                    }
                }
            }
        }
    }
}
