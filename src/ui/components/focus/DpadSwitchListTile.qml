import QtQuick
import TarvoTV

// A switch row; a select key-down (or a tap) flips the value while enabled.
DpadListTile {
    id: tile

    property string icon
    property bool value: false
    property var changeAction: null

    leading: icon
    trailing: value ? "\u25C9" : "\u25CB"
    autofocus: false
    tapAction: typeof changeAction === "function" ? function() { tile.changeAction(!tile.value) } : null
}
