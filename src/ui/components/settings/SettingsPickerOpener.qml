import QtQuick
import TarvoTV

// What the picker tiles share: opens one dialog at a time and gives focus
// back to the tile after the dialog closed, when it is still there and
// nothing else took focus.
QtObject {
    id: opener

    property Item tile
    property bool open: false

    // swatchFor: optional function(value) -> colour of a swatch before each option.
    function show(title, values, current, labelFor, subtitleFor, onChosen, swatchFor) {
        if (open || !tile)
            return
        const dialog = pickerComponent.createObject(tile, {
            title: title, values: values, current: current, labelFor: labelFor, subtitleFor: subtitleFor,
            swatchFor: swatchFor === undefined ? null : swatchFor,
            font: SettingsTiles.inheritedFont(tile) })
        if (!dialog)
            return
        open = true
        // The wheel reaches the dialog's list over an open settings panel.
        const panel = SettingsTiles.activePanel
        if (panel && panel.visible && typeof panel.lendModality === "function")
            panel.lendModality(dialog)
        dialog.chosen.connect(value => onChosen(value))
        dialog.closed.connect(() => {
            opener.open = false
            Qt.callLater(() => {
                if (opener.tile && !opener.tile.activeFocus && opener.tile.visible)
                    opener.tile.forceActiveFocus()
            })
        })
        dialog.open()
    }

    property Component pickerComponent: Component { SettingsPickerDialog {} }
}
