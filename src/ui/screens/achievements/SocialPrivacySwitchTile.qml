import QtQuick
import TarvoTV

// A switch row of the privacy page: its value comes from the page's model,
// select (key-down) or a click asks for the other value.
TvFocusHighlight {
    id: tile

    property string title
    property string subtitle
    property string icon
    property bool checked: false

    signal toggled(bool value)

    Accessible.role: Accessible.CheckBox
    Accessible.name: tile.title
    Accessible.description: tile.subtitle
    Accessible.checkable: true
    Accessible.checked: tile.checked
    Accessible.onPressAction: tile.toggled(!tile.checked)
    Accessible.onToggleAction: tile.toggled(!tile.checked)

    Keys.onPressed: event => {
        if (!DpadKeys.isSelectKey(event.key))
            return
        if (!event.isAutoRepeat)
            tile.toggled(!tile.checked)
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
        onClicked: tile.toggled(!tile.checked)
    }
}
