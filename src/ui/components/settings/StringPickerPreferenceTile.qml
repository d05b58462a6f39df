import QtQuick
import TarvoTV

// A text setting chosen from fixed options: [{ value, label }, ...] in order.
// The bubble shows the stored text itself when no option carries it.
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

    function optionValues() { return options.map(o => o.value) }
    function labelOf(value) {
        const option = options.find(o => o.value === value)
        return option ? option.label : String(value)
    }
    function openPicker() {
        opener.show(title, optionValues(), binding.value, value => tile.labelOf(value), null, value => {
            if (value === binding.value)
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
        width: parent.width
        icon: tile.icon
        title: tile.title
        subtitle: tile.subtitle
        focused: tile.focusVisible
        SettingsSelectionBubble {
            maxWidth: tile.width * 0.4
            label: tile.labelOf(binding.value)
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
