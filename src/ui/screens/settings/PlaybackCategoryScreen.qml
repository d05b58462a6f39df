import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Playback & SyncPlay": the way into video, audio and subtitle settings,
// automation, downloads, games, SyncPlay and the advanced options.
SettingsCategoryPage {
    id: screen
    objectName: "playbackCategoryScreen"
    heading: L10n.tr.settingsPlaybackSyncplay
    initialItem: videoTile

    readonly property int rev: category.revision
    function shows(row) { return screen.rev >= 0 && category.shows(row) }

    SettingsSectionHeader { title: L10n.tr.playback }
    SettingsListTile {
        id: videoTile
        objectName: "videoPlaybackEntry"
        title: L10n.tr.settingsVideoPlaybackPreferences
        subtitle: L10n.tr.settingsVideoPlaybackPreferencesSubtitle
        icon: "movie"
        tapAction: () => screen.open("video", L10n.tr.settingsVideoPlaybackPreferences)
    }
    SettingsListTile {
        objectName: "audioEntry"
        title: L10n.tr.settingsAudioPreferences
        subtitle: L10n.tr.settingsAudioPreferencesSubtitle
        icon: "audiotrack"
        tapAction: () => screen.open("audio", L10n.tr.settingsAudioPreferences)
    }
    SettingsListTile {
        title: L10n.tr.subtitlePreferences
        subtitle: L10n.tr.subtitlePreferencesDescription
        icon: "subtitles"
        objectName: "subtitlePreferencesEntry"
        tapAction: () => screen.open("subtitles", L10n.tr.subtitlePreferences)
    }

    SettingsSectionHeader { title: L10n.tr.general }
    SettingsListTile {
        objectName: "automationEntry"
        title: L10n.tr.settingsAutomationAndQueue
        subtitle: L10n.tr.settingsAutomationAndQueueSubtitle
        icon: "queue_play_next"
        tapAction: () => screen.open("automation", L10n.tr.settingsAutomationAndQueue)
    }
    SettingsListTile {
        visible: screen.shows(SettingsRow.OfflineDownloads)
        title: L10n.tr.settingsOfflineDownloads
        subtitle: L10n.tr.settingsOfflineDownloadsSubtitle
        icon: "download"
        objectName: "offlineDownloadsEntry"
        tapAction: () => screen.open("downloads", L10n.tr.settingsOfflineDownloads)
    }
    SwitchPreferenceTile {
        objectName: "useNativeEmulatorTile"
        key: "pref_use_native_emulator"
        title: L10n.tr.useNativeEmulator
        subtitle: L10n.tr.useNativeEmulatorSubtitle
        icon: "sports_esports"
    }
    SettingsListTile {
        objectName: "emulatorCoresEntry"
        visible: screen.shows(SettingsRow.EmulatorCores)
        title: L10n.tr.emulatorCores
        subtitle: L10n.tr.emulatorCoresSubtitle
        icon: "memory"
        tapAction: () => screen.open("emulator-cores", L10n.tr.emulatorCores)
    }
    SettingsListTile {
        objectName: "downloadedGamesEntry"
        visible: screen.shows(SettingsRow.DownloadedGames)
        title: L10n.tr.downloadedGames
        subtitle: L10n.tr.downloadedGamesSubtitle
        icon: "videogame_asset"
        tapAction: () => screen.open("downloaded-games", L10n.tr.downloadedGames)
    }
    SettingsListTile {
        objectName: "syncPlayEntry"
        title: L10n.tr.syncPlay
        subtitle: L10n.tr.settingsSyncplaySubtitle
        icon: "groups"
        tapAction: () => screen.open("syncplay", L10n.tr.syncPlay)
    }
    SettingsListTile {
        title: L10n.tr.advancedOptions
        subtitle: L10n.tr.settingsAdvancedOptionsSubtitle
        icon: "tune"
        tapAction: () => screen.open("advanced", L10n.tr.advancedOptions)
    }
}
