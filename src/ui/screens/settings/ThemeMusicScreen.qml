import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Theme Music": whether an item's theme music plays on detail pages and
// home rows, how loud and whether it loops. The rows do not gate each other.
SettingsCategoryPage {
    id: screen
    objectName: "themeMusicScreen"
    heading: L10n.tr.themeMusic

    function push() { category.pushPersonalizationSync() }

    SettingsSectionHeader { title: L10n.tr.themeMusic }
    SwitchPreferenceTile {
        objectName: "themeMusicEnabledTile"
        key: "themeMusicEnabled"
        title: L10n.tr.themeMusic
        subtitle: L10n.tr.playThemeMusicOnDetailPages
        icon: "music_note"
        onChange: () => screen.push()
    }
    SliderPreferenceTile {
        objectName: "themeMusicVolumeTile"
        key: "themeMusicVolume"
        title: L10n.tr.themeMusicVolume
        icon: "volume_up"
        minimum: 0
        maximum: 100
        divisions: 20
        valueLabelFor: v => v + "%"
        onChangeEnd: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "themeMusicOnHomeRows"
        title: L10n.tr.themeMusicOnHomeRows
        subtitle: L10n.tr.playWhenBrowsingHomeScreen
        icon: "home"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "themeMusicLoop"
        title: L10n.tr.loopThemeMusic
        subtitle: L10n.tr.loopThemeMusicSubtitle
        icon: "repeat"
        onChange: () => screen.push()
    }
}
