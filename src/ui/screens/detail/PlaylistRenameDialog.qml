import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Renames a playlist: a field holding its name; Enter or Save hands on the
// trimmed text (the page sends it only when it is new and not empty).
FocusRestoringDialog {
    id: dialog
    property string currentName
    signal accepted(string name)

    onAboutToShow: field.text = currentName
    onOpened: field.forceActiveFocus()
    function save() {
        const name = field.text.trim()
        dialog.close()
        dialog.accepted(name)
    }

    Rectangle {
        objectName: "playlistRenameDialog"
        width: Math.max(280, Math.min(400, (dialog.parent ? dialog.parent.width : 432) - 32))
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.92)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 16
            Text {
                text: L10n.tr.renamePlaylist
                textFormat: Text.PlainText
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            TextField {
                id: field
                objectName: "playlistNameField"
                width: parent.width
                placeholderText: L10n.tr.playlistName
                Accessible.name: L10n.tr.playlistName
                onAccepted: dialog.save()
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                ChromeButton { text: L10n.tr.cancel; minHeight: 44; fontSize: 15; pressAction: () => dialog.close() }
                ChromeButton {
                    objectName: "playlistRenameSave"
                    text: L10n.tr.save
                    filled: true
                    minHeight: 44
                    fontSize: 15
                    pressAction: () => dialog.save()
                }
            }
        }
    }
}
