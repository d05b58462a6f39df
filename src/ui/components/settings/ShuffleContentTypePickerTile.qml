import QtQuick
import TarvoTV
import TarvoTV.L10n

// What the random pick draws: films, series or both. A stored value that is
// none of them shows "Both" and is written back once. One picker at a time.
SettingsListTile {
    id: tile

    property var onChange: null
    readonly property string storedType: binding.value === undefined ? "" : String(binding.value)
    readonly property string currentType: SettingsPanelTiles.normalizeShuffleContentType(storedType)

    objectName: "shuffleContentTypeTile"
    icon: "shuffle"
    title: L10n.tr.settingsShuffleContentTypeFilter
    subtitle: SettingsPanelTiles.shuffleContentTypeLabel(currentType)
    tapAction: () => opener.show(L10n.tr.settingsShuffleContentTypeFilter, SettingsPanelTiles.shuffleContentTypes(),
                                 tile.currentType, type => SettingsPanelTiles.shuffleContentTypeLabel(type), null,
                                 type => tile.choose(type))

    function choose(type) {
        if (type === undefined || type === tile.storedType)
            return
        binding.value = type
        if (typeof onChange === "function")
            onChange()
    }
    function repair() {
        if (tile.storedType !== tile.currentType) {
            binding.value = tile.currentType
            if (typeof onChange === "function")
                onChange()
        }
    }

    onStoredTypeChanged: Qt.callLater(tile.repair)
    Component.onCompleted: Qt.callLater(tile.repair)

    PreferenceBinding {
        id: binding
        key: "pref_shuffle_content_type"
    }
    SettingsPickerOpener {
        id: opener
        tile: tile
    }
}
