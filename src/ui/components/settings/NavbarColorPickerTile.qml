import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The navigation bar's colour: its name and swatch, and a picker of the 14
// colours with focus on the current one. A stored key in another letter case,
// an alias or an unknown key is shown normalised and written back once. The
// picker opens once, however often the row is chosen.
SettingsListTile {
    id: tile

    // function(), after every change of the colour.
    property var onChange: null
    readonly property string storedKey: binding.value === undefined ? "" : String(binding.value)
    readonly property string currentKey: SettingsPanelTiles.normalizeNavbarColor(storedKey)

    objectName: "navbarColorTile"
    icon: "palette"
    title: L10n.tr.navbarColor
    subtitle: SettingsPanelTiles.navbarColorLabel(currentKey)
    tapAction: () => opener.show(L10n.tr.navbarColor, SettingsPanelTiles.navbarColorKeys(), tile.currentKey,
                                 key => SettingsPanelTiles.navbarColorLabel(key), null, key => tile.choose(key),
                                 key => SettingsPanelTiles.navbarSwatchColor(key))
    trailing: Component {
        Rectangle {
            width: 18
            height: 18
            radius: 9
            color: SettingsPanelTiles.navbarSwatchColor(tile.currentKey)
            border.width: 1
            border.color: SettingsPanelTiles.swatchBorderColor(color, FocusTheme.onSurface)
        }
    }

    function choose(key) {
        if (key === undefined || key === tile.storedKey)
            return
        binding.value = key
        if (typeof onChange === "function")
            onChange()
    }
    function repair() {
        if (tile.storedKey !== tile.currentKey) {
            binding.value = tile.currentKey
            if (typeof onChange === "function")
                onChange()
        }
    }

    onStoredKeyChanged: Qt.callLater(tile.repair)
    Component.onCompleted: Qt.callLater(tile.repair)

    PreferenceBinding {
        id: binding
        key: "navbarColor"
    }
    SettingsPickerOpener {
        id: opener
        tile: tile
    }
}
