import QtQuick
import QtQuick.Dialogs
import TarvoTV
import TarvoTV.L10n

// "Advanced Options": the delay before a video starts, the image cache's
// limit and emptying it, and, outside TV, a user's own mpv.conf.
SettingsCategoryPage {
    id: screen
    objectName: "advancedOptionsScreen"
    heading: L10n.tr.advancedOptions
    initialItem: delayTile

    SettingsScreenActions {
        id: actions
        onSnackBarRequested: (text, ms) => SnackBarQueue.show(text, ms)
    }

    SettingsSectionHeader { title: L10n.tr.playback }
    SliderPreferenceTile {
        id: delayTile
        objectName: "videoStartDelayTile"
        key: "video_start_delay"
        title: L10n.tr.settingsVideoStartDelay
        icon: "timer"
        minimum: 0
        maximum: 5000
        divisions: 20
        valueLabelFor: v => L10n.tr.format("settingsMillisecondsValue", [v])
    }

    SettingsSectionHeader { title: L10n.tr.storage }
    IntPickerPreferenceTile {
        id: cacheLimit
        objectName: "imageCacheLimitTile"
        key: "image_cache_limit_mb"
        title: L10n.tr.imageCacheLimit
        icon: "storage"
        options: [{ value: 0, label: L10n.tr.adminNoLimit }].concat(
                     [100, 200, 350, 500, 1024, 2048].map(n => ({ value: n, label: L10n.tr.format("mbValue", [n]) })))
        onChange: () => actions.imageCacheLimitChosen(cacheLimit.storedValue)
    }
    SettingsListTile {
        objectName: "clearImageCacheTile"
        searchKey: "clear_image_cache"
        title: L10n.tr.clearImageCache
        icon: "delete_sweep"
        tapAction: () => actions.clearImageCache()
    }

    SettingsSectionHeader {
        visible: !screen.category.tvLayout
        title: L10n.tr.mpvConfiguration
    }
    SwitchPreferenceTile {
        objectName: "customMpvConfTile"
        visible: !screen.category.tvLayout
        key: "custom_mpv_conf_enabled"
        title: L10n.tr.enableCustomMpvConf
        subtitle: L10n.tr.applyMpvConfBeforePlayback
        icon: "settings_applications"
    }
    EditableStringPreferenceTile {
        objectName: "customMpvConfPathTile"
        visible: !screen.category.tvLayout
        key: "custom_mpv_conf_path"
        title: L10n.tr.customMpvConfPath
        hintText: L10n.tr.pathToMpvConf
        icon: "folder"
        browseAction: () => picker.pick()
    }
    SwitchPreferenceTile {
        visible: !screen.category.tvLayout
        key: "custom_mpv_conf_unsafe_advanced"
        title: L10n.tr.unsafeAdvancedMpvOptions
        subtitle: L10n.tr.unsafeMpvOptionsDescription
        icon: "warning_amber"
    }

    FileDialog {
        id: picker
        property var answer: null
        // A promise-like answer: the picked file's path, nothing when cancelled.
        function pick() {
            return { then: callback => { picker.answer = callback; picker.open() } }
        }
        title: L10n.tr.selectMpvConf
        currentFolder: actions.applicationSupportFolder()
        onAccepted: if (answer) answer(actions.localPath(selectedFile))
    }
}
