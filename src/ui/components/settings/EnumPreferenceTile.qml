import QtQuick
import TarvoTV
import TarvoTV.L10n

// An enum setting: the label of its value in a bubble; activating the tile
// opens a picker over the offered values (all by default).
TvFocusHighlight {
    id: tile

    property string key
    property string title
    property string subtitle
    property string icon
    // function(valueName) -> text; required by the screens, the name without.
    property var labelFor: null
    // Labels inside the picker, when they differ from the tile's.
    property var pickerLabelFor: null
    property var optionSubtitleFor: null
    // Value names; all values of the setting when empty.
    property var offeredValues: []
    property bool autofocus: false
    property var onChange: null
    property var onValue: null

    readonly property alias binding: binding
    readonly property var offered: offeredValues.length > 0 ? offeredValues : binding.enumNames
    readonly property var shownValue: SettingsTiles.shownValue(binding.value, offered)
    readonly property bool pickerOpen: opener.open

    function label(value) { return typeof labelFor === "function" ? labelFor(value) : String(value) }

    function openPicker() {
        opener.show(title, offered, shownValue, pickerLabelFor || labelFor, optionSubtitleFor, value => {
            if (value === binding.value)
                return
            binding.value = value
            if (typeof onChange === "function")
                onChange()
            if (typeof onValue === "function")
                onValue(value)
        })
    }

    objectName: "EnumPreferenceTile_" + key
    Component.onCompleted: if (autofocus) forceActiveFocus()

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
            // The label functions read the catalogue: read again when the
            // language changes.
            label: L10n.tr ? tile.label(tile.shownValue) : ""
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
