import QtQuick
import TarvoTV

// A text setting chosen from fixed options: [{ value, label }, ...] in order.
// The bubble shows the stored text itself when no option carries it.
// `optionKeyFor` (function(stored) -> option value) names the option a
// stored text stands for when one setting has several spellings.
TvFocusHighlight {
    id: tile

    property string key
    property string title
    property string subtitle
    property string icon
    property var options: []
    property var onChange: null
    property var optionKeyFor: null

    readonly property alias binding: binding
    readonly property bool pickerOpen: opener.open
    readonly property string shownValue: typeof optionKeyFor === "function" ? optionKeyFor(binding.value) : binding.value

    function optionValues() { return options.map(o => o.value) }
    function labelOf(value) {
        const option = options.find(o => o.value === value)
        return option ? option.label : String(value)
    }
    function openPicker() {
        opener.show(title, optionValues(), shownValue, value => tile.labelOf(value), null, value => {
            if (value === tile.shownValue)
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
            label: tile.labelOf(tile.shownValue)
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
