import QtQuick
import TarvoTV

// A switch row; a select key-down (or a tap) flips the value while enabled.
DpadListTile {
    id: tile

    property string icon
    property bool value: false
    property var changeAction: null

    leadingIcon: icon
    trailingIcon: value ? "toggle_on" : "toggle_off"
    trailingIconSize: 40
    trailingIconColor: value ? FocusTheme.primary : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)
    autofocus: false
    tapAction: typeof changeAction === "function" ? function() { tile.changeAction(!tile.value) } : null
}
