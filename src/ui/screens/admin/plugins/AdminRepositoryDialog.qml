import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Adds or edits one plugin repository: name, address and the enabled
// switch. Add (or Save) stays off while the address is blank; it answers
// the trimmed name and address.
FocusRestoringDialog {
    id: dialog
    objectName: "adminRepositoryDialog"

    property bool editing: false
    property string startName
    property string startUrl
    property bool startEnabled: true
    property bool repoEnabled: true
    property bool saved: false
    // Whether the trimmed address is not empty; asked of the page's model.
    property var canSave: url => url.trim() !== ""
    signal answered(string name, string url, bool enabled)
    signal cancelled()

    onAboutToShow: {
        saved = false
        nameField.text = startName
        urlField.text = startUrl
        repoEnabled = startEnabled
    }
    onOpened: nameField.forceActiveFocus()
    onClosed: if (!saved) dialog.cancelled()

    function save() {
        if (!dialog.canSave(urlField.text))
            return
        saved = true
        const name = nameField.text
        const url = urlField.text
        close()
        dialog.answered(name, url, repoEnabled)
    }

    Rectangle {
        objectName: "adminRepositoryDialogSurface"
        width: Math.max(280, Math.min(400, (dialog.parent ? dialog.parent.width : 432) - 32))
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.95)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 12
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: dialog.editing ? L10n.tr.adminReposEditTitle : L10n.tr.adminReposAddTitle
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                bottomPadding: 4
            }
            AdminTextField {
                id: nameField
                objectName: "adminRepositoryName"
                width: parent.width
                label: L10n.tr.name
                hint: L10n.tr.adminRepositoryNameHint
                onAccepted: urlField.forceActiveFocus()
                KeyNavigation.down: urlField
            }
            AdminTextField {
                id: urlField
                objectName: "adminRepositoryUrl"
                width: parent.width
                label: L10n.tr.adminRepositoryUrl
                hint: "https://repo.jellyfin.org/files/plugin/manifest.json"
                input.inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                onAccepted: dialog.save()
                KeyNavigation.up: nameField
                KeyNavigation.down: enabledRow
            }
            AdminSwitchRow {
                id: enabledRow
                objectName: "adminRepositoryEnabled"
                width: parent.width
                title: L10n.tr.enabled
                checked: dialog.repoEnabled
                onToggled: value => dialog.repoEnabled = value
                KeyNavigation.up: urlField
                KeyNavigation.down: cancelButton
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                AdminPanelButton {
                    id: cancelButton
                    objectName: "adminRepositoryCancel"
                    text: L10n.tr.cancel
                    KeyNavigation.up: enabledRow
                    KeyNavigation.right: confirmButton
                    onPressed: dialog.close()
                }
                AdminPanelButton {
                    id: confirmButton
                    objectName: "adminRepositoryConfirm"
                    filled: enabled
                    enabled: dialog.canSave(urlField.text)
                    opacity: enabled ? 1 : 0.5
                    text: dialog.editing ? L10n.tr.save : L10n.tr.add
                    KeyNavigation.up: enabledRow
                    KeyNavigation.left: cancelButton
                    onPressed: dialog.save()
                }
            }
        }
    }
}
