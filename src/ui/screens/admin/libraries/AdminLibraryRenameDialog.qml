import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Asks for a library's new name: the field, filled with the current name,
// takes the keys; Rename or Enter answers with the field's text, Cancel or
// any other way out answers nothing.
FocusRestoringDialog {
    id: dialog
    property string currentName
    signal renamed(string newName)

    onAboutToShow: field.text = currentName
    onOpened: field.forceActiveFocus()

    Rectangle {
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
                text: L10n.tr.adminRenameLibrary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            AdminTextField {
                id: field
                objectName: dialog.objectName + "Field"
                width: parent.width
                label: L10n.tr.adminNewName
                KeyNavigation.down: renameButton
                onAccepted: {
                    dialog.renamed(field.text)
                    dialog.close()
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                AdminPanelButton {
                    id: cancelButton
                    objectName: dialog.objectName + "Cancel"
                    text: L10n.tr.cancel
                    KeyNavigation.up: field
                    KeyNavigation.right: renameButton
                    onPressed: dialog.close()
                }
                AdminPanelButton {
                    id: renameButton
                    objectName: dialog.objectName + "Confirm"
                    filled: true
                    text: L10n.tr.rename
                    KeyNavigation.up: field
                    KeyNavigation.left: cancelButton
                    onPressed: {
                        dialog.renamed(field.text)
                        dialog.close()
                    }
                }
            }
        }
    }
}
