import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Asks before a child leaves the collection shown.
FocusRestoringDialog {
    id: dialog
    property string itemId
    property string itemName
    property string collectionName
    signal confirmed(string itemId)

    Rectangle {
        objectName: "collectionRemovalDialog"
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
                text: L10n.tr.contextMenuRemoveFromCollection
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                text: L10n.tr.format("removeFromCollectionConfirm", [dialog.itemName, dialog.collectionName])
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                font.pixelSize: 15
            }
            // Buttons act on the select key's release: the release of the
            // press that closes the dialog must not reach the card below.
            Row {
                anchors.right: parent.right
                spacing: 8
                FocusableButton {
                    objectName: "collectionRemovalCancel"
                    width: cancelText.implicitWidth + 32
                    height: 44
                    cornerRadius: 8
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
                    objectName: "collectionRemovalConfirm"
                    width: confirmText.implicitWidth + 32
                    height: 44
                    cornerRadius: 8
                    autofocus: true
                    semanticLabel: confirmText.text
                    Accessible.role: Accessible.Button
                    pressAction: () => {
                        dialog.close()
                        dialog.confirmed(dialog.itemId)
                    }
                    Rectangle { anchors.fill: parent; radius: 8; color: Theme.withOpacity(Theme.colors.error || "#d32f2f", 0.85) }
                    Text {
                        id: confirmText
                        anchors.centerIn: parent
                        text: L10n.tr.contextMenuRemoveFromCollection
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
