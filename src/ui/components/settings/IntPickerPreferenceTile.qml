import QtQuick
import TarvoTV

// An integer setting chosen from fixed options: [{ value, label, pickerLabel }]
// in order; the picker shows pickerLabel where given. The bubble shows the
// decimal number when no option carries the stored value.
TvFocusHighlight {
    id: tile

    property string key
    property string title
    property string subtitle
    property string icon
    property var options: []
    property var onChange: null

    readonly property alias binding: binding
    readonly property bool pickerOpen: opener.open
    readonly property int storedValue: Number(binding.value)

    function optionValues() { return options.map(o => Number(o.value)) }
    function optionOf(value) { return options.find(o => Number(o.value) === value) }
    function labelOf(value) {
        const option = optionOf(value)
        return option ? option.label : String(value)
    }
    function pickerLabelOf(value) {
        const option = optionOf(value)
        return option ? (option.pickerLabel || option.label) : String(value)
    }
    function openPicker() {
        opener.show(title, optionValues(), storedValue, value => tile.pickerLabelOf(value), null, value => {
            if (value === storedValue)
                return
            binding.value = value
            if (typeof onChange === "function")
                onChange()
        })
    }

    PreferenceBinding {
        id: binding
        key: tile.key
    }
    SettingsPickerOpener {
        id: opener
        tile: tile
    }

    Keys.onPressed: event => {
        if (!DpadKeys.isSelectKey(event.key))
            return
        if (!event.isAutoRepeat)
            tile.openPicker()
        event.accepted = true
    }
    Keys.onReleased: event => { if (DpadKeys.isSelectKey(event.key)) event.accepted = true }

    SettingsTileRow {
        id: row
        width: parent.width
        icon: tile.icon
        title: tile.title
        subtitle: tile.subtitle
        focused: tile.focusVisible
        SettingsSelectionBubble {
            maxWidth: tile.width * 0.4
            title: row.title
            titleFont: row.titleFont
            sharedRoom: row.sharedRoom
            label: tile.labelOf(tile.storedValue)
            focused: tile.focusVisible
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            tile.forceActiveFocus()
            tile.openPicker()
        }
    }
}
