import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One subtitle colour: its swatch at the end, and a picker of the named
// colours (the current one checked and focused; a colour set elsewhere
// checks none). Choosing the stored colour writes nothing.
SettingsListTile {
    id: tile

    property string key
    property var style: null
    readonly property real current: style && style.revision >= 0 ? style.colorValue(key) : 0

    objectName: "subtitleColorTile_" + key
    tapAction: () => opener.show(tile.title, tile.style.colorValues(tile.key), tile.current,
                                 v => tile.style.colorLabel(v), null, v => tile.style.chooseColor(tile.key, v),
                                 v => tile.style.swatch(v))
    // On a focused row's light fill the swatch's ring takes the row's
    // focused ink, so a white swatch still shows.
    trailing: Component {
        Rectangle {
            objectName: "subtitleColorSwatch"
            width: 24
            height: 24
            radius: 12
            color: tile.style ? tile.style.swatch(tile.current) : "transparent"
            border.width: tile.focusVisible && !FocusTheme.appleStyleActive ? 2 : 1
            border.color: tile.focusVisible && !FocusTheme.appleStyleActive ? FocusTheme.surface
                                                                           : Theme.withOpacity(FocusTheme.onSurface, 0.5)
        }
    }

    SettingsPickerOpener {
        id: opener
        tile: tile
    }
}
