import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A free-text setting: its trimmed value (or "Not set") under the title, and
// an editor dialog with a browse button. Save stores the text without blanks
// at either end (an empty text stores ""); cancel stores nothing.
SettingsListTile {
    id: tile

    property string key
    property string hintText
    // function() -> Promise-like or text; a chosen text replaces the field's.
    property var browseAction: null
    readonly property string storedValue: binding.value === undefined ? "" : String(binding.value)

    subtitle: SettingsPanelTiles.editableValueLabel(storedValue)
    tapAction: () => tile.showEditor()

    function showEditor() {
        if (editor.opened || editor.visible)
            return
        editorField.text = tile.storedValue
        editor.open()
    }
    function save(text) {
        binding.value = text.trim()
    }

    PreferenceBinding {
        id: binding
        key: tile.key
    }

    FocusRestoringDialog {
        id: editor
        objectName: "editableStringEditor"
        onOpened: editorField.forceActiveFocus()
        onFinished: result => { if (result !== undefined && result !== null) tile.save(String(result)) }
        Rectangle {
            width: 420
            height: editorColumn.implicitHeight + 48
            radius: 16
            color: FocusTheme.surface
            Column {
                id: editorColumn
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 12
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: tile.title
                    color: FocusTheme.onSurface
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                SettingsTextField {
                    id: editorField
                    objectName: "editableStringField"
                    width: parent.width
                    hintText: tile.hintText
                }
                ChromeButton {
                    anchors.right: parent.right
                    visible: typeof tile.browseAction === "function"
                    icon: "folder_open"
                    text: L10n.tr.adminBrowse
                    minHeight: 40
                    fontSize: 14
                    pressAction: () => {
                        const chosen = tile.browseAction()
                        if (chosen && typeof chosen.then === "function")
                            chosen.then(value => { if (value !== undefined && value !== null) editorField.text = String(value) })
                        else if (chosen !== undefined && chosen !== null)
                            editorField.text = String(chosen)
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    ChromeButton {
                        objectName: "editableStringCancel"
                        text: L10n.tr.cancel
                        minHeight: 40
                        fontSize: 14
                        pressAction: () => editor.closeWith(undefined)
                    }
                    ChromeButton {
                        objectName: "editableStringSave"
                        text: L10n.tr.save
                        filled: true
                        minHeight: 40
                        fontSize: 14
                        pressAction: () => editor.closeWith(editorField.text.trim())
                    }
                }
            }
        }
    }
}
