import QtQuick
import TarvoTV

// A bool setting as a switch row. With `inverted` the switch shows the
// opposite of the stored value. Select (key-down) or a click toggles it.
TvFocusHighlight {
    id: tile

    property string key
    property string title
    property string subtitle
    property string icon
    property bool inverted: false
    property bool autofocus: false
    // function(), then function(storedValue), after each change.
    property var onChange: null
    property var onValue: null

    readonly property alias binding: binding
    readonly property bool checked: inverted ? !binding.value : !!binding.value

    function toggle() {
        if (!tileEnabled)
            return
        const stored = inverted ? checked : !checked
        binding.value = stored
        if (typeof onChange === "function")
            onChange()
        if (typeof onValue === "function")
            onValue(stored)
    }

    Component.onCompleted: if (autofocus) forceActiveFocus()

    PreferenceBinding {
        id: binding
        key: tile.key
    }

    Keys.onPressed: event => {
        if (!DpadKeys.isSelectKey(event.key))
            return
        if (!event.isAutoRepeat)
            tile.toggle()
        event.accepted = true
    }
    Keys.onReleased: event => { if (DpadKeys.isSelectKey(event.key)) event.accepted = true }

    SettingsTileRow {
        width: parent.width
        icon: tile.icon
        title: tile.title
        subtitle: tile.subtitle
        focused: tile.focusVisible
        SettingsSwitchKnob {
            checked: tile.checked
            focused: tile.focusVisible
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: tile.toggle()
    }
}
