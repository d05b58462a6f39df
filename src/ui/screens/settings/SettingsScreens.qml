import QtQuick
import TarvoTV

// Opens a settings screen by its section id inside a panel's navigator (the
// side sheet or the "/settings" page): the built screen, else its stand-in.
QtObject {
    id: screens

    property var host: null
    readonly property SettingsCategoryModel router: SettingsCategoryModel {}

    // `row`, when given, is the key of the row that takes the first focus (a
    // settings search result), on a screen that can place it.
    function open(section, title, row) {
        if (!host)
            return null
        let component = standIn
        switch (router.screenOf(section)) {
        case SettingsPanelModel.AccountSecurityScreen: component = account; break
        case SettingsPanelModel.PersonalizationScreen: component = personalization; break
        case SettingsPanelModel.GeneralStyleScreen: component = generalStyle; break
        case SettingsPanelModel.NavigationScreen: component = navigation; break
        case SettingsPanelModel.BottomNavTabsScreen: component = bottomNavTabs; break
        case SettingsPanelModel.HomeSettingsScreen: component = home; break
        case SettingsPanelModel.PlaybackCategoryScreen: component = playback; break
        case SettingsPanelModel.VideoPlaybackScreen: component = video; break
        case SettingsPanelModel.AudioPreferencesScreen: component = audio; break
        case SettingsPanelModel.PlaybackTimeLayoutScreen: component = timeLayout; break
        case SettingsPanelModel.OsdButtonsScreen: component = osdButtons; break
        case SettingsPanelModel.AutomationQueueScreen: component = automation; break
        case SettingsPanelModel.SyncPlaySettingsScreen: component = syncPlay; break
        case SettingsPanelModel.TmdbListsScreen: component = tmdbLists; break
        case SettingsPanelModel.UpcomingCalendarsScreen: component = calendars; break
        case SettingsPanelModel.SeasonalRowScreen: component = seasonalRow; break
        case SettingsPanelModel.SeasonalEffectsScreen: component = seasonalEffects; break
        case SettingsPanelModel.LibrariesSettingsScreen: component = libraries; break
        case SettingsPanelModel.MetadataRatingsScreen: component = metadataRatings; break
        case SettingsPanelModel.IntegrationsScreen: component = integrations; break
        case SettingsPanelModel.ExternalListsScreen: component = externalLists; break
        case SettingsPanelModel.DetailsSettingsScreen: component = details; break
        case SettingsPanelModel.AboutScreen: component = about; break
        case SettingsPanelModel.KeyboardShortcutsScreen: component = keyboardShortcuts; break
        case SettingsPanelModel.AdvancedOptionsScreen: component = advanced; break
        case SettingsPanelModel.ThemeMusicScreen: component = themeMusic; break
        case SettingsPanelModel.LoadingAnimationScreen: component = loadingAnimation; break
        case SettingsPanelModel.PluginScreen: component = plugin; break
        case SettingsPanelModel.ImdbListsScreen: component = imdbLists; break
        case SettingsPanelModel.SeerrListsScreen: component = seerrLists; break
        case SettingsPanelModel.CustomRowsScreen: component = customRows; break
        case SettingsPanelModel.DetailButtonsScreen: component = detailButtons; break
        case SettingsPanelModel.DetailMetadataScreen: component = detailMetadata; break
        case SettingsPanelModel.DetailSectionsScreen: component = detailSections; break
        case SettingsPanelModel.ThemeStoreScreen: component = themeStore; break
        case SettingsPanelModel.SubtitleSettingsScreen: component = subtitleSettings; break
        case SettingsPanelModel.SubtitleCustomizationScreen: component = subtitleCustomization; break
        case SettingsPanelModel.DownloadSettingsScreen: component = downloadSettings; break
        case SettingsPanelModel.ParentalSettingsScreen: component = parentalSettings; break
        case SettingsPanelModel.PinCodeSettingsScreen: component = pinCodeSettings; break
        case SettingsPanelModel.DiagnosticsSettingsScreen: component = diagnosticsSettings; break
        case SettingsPanelModel.HomeSectionsScreen: component = homeSections; break
        case SettingsPanelModel.MediaBarSettingsScreen: component = mediaBarSettings; break
        case SettingsPanelModel.LocalPreviewsScreen: component = localPreviews; break
        case SettingsPanelModel.ScreensaverSettingsScreen: component = screensaver; break
        case SettingsPanelModel.HomeRowTogglesScreen: component = homeRowToggles; break
        case SettingsPanelModel.AppearanceThemeScreen: component = appearanceTheme; break
        case SettingsPanelModel.SavedThemesScreen: component = savedThemes; break
        case SettingsPanelModel.EmulatorCoresScreen: component = emulatorCores; break
        case SettingsPanelModel.DownloadedGamesScreen: component = downloadedGames; break
        case SettingsPanelModel.LicencesScreen: component = licences; break
        case SettingsPanelModel.LibraryOrderScreen: component = libraryOrder; break
        case SettingsPanelModel.LibraryVisibilityScreen: component = libraryVisibility; break
        case SettingsPanelModel.RatingsConfigScreen: component = ratingsConfig; break
        case SettingsPanelModel.SeerrConfigScreen: component = seerrConfig; break
        case SettingsPanelModel.RowImageTypesScreen: component = rowImageTypes; break
        case SettingsPanelModel.AchievementsHubScreen: component = achievementsHub; break
        }
        const page = host.pushSettingsScreen(component, { section: section, title: title, host: host })
        if (page && row && page.focusRow !== undefined)
            page.focusRow = row
        return page
    }

    readonly property Component standIn: Component { SettingsScreenStandIn {} }
    readonly property Component account: Component { AccountSecurityScreen {} }
    readonly property Component personalization: Component { PersonalizationScreen {} }
    readonly property Component generalStyle: Component { GeneralStyleScreen {} }
    readonly property Component navigation: Component { NavigationScreen {} }
    readonly property Component bottomNavTabs: Component { BottomNavTabsScreen {} }
    readonly property Component home: Component { HomeSettingsScreen {} }
    readonly property Component playback: Component { PlaybackCategoryScreen {} }
    readonly property Component video: Component { VideoPlaybackScreen {} }
    readonly property Component audio: Component { AudioPreferencesScreen {} }
    readonly property Component timeLayout: Component { PlaybackTimeLayoutScreen {} }
    readonly property Component osdButtons: Component { OsdButtonsScreen {} }
    readonly property Component automation: Component { AutomationQueueScreen {} }
    readonly property Component syncPlay: Component { SyncPlaySettingsScreen {} }
    readonly property Component tmdbLists: Component { TmdbListsScreen {} }
    readonly property Component calendars: Component { UpcomingCalendarsScreen {} }
    readonly property Component seasonalRow: Component { SeasonalRowScreen {} }
    readonly property Component seasonalEffects: Component { SeasonalEffectsScreen {} }
    readonly property Component libraries: Component { LibrariesSettingsScreen {} }
    readonly property Component metadataRatings: Component { MetadataRatingsScreen {} }
    readonly property Component integrations: Component { IntegrationsScreen {} }
    readonly property Component externalLists: Component { ExternalListsScreen {} }
    readonly property Component achievementsHub: Component { AchievementsHubScreen {} }
    readonly property Component details: Component { DetailsSettingsScreen {} }
    readonly property Component about: Component { AboutScreen {} }
    readonly property Component keyboardShortcuts: Component { KeyboardShortcutsScreen {} }
    readonly property Component advanced: Component { AdvancedOptionsScreen {} }
    readonly property Component themeMusic: Component { ThemeMusicScreen {} }
    readonly property Component loadingAnimation: Component { LoadingAnimationScreen {} }
    readonly property Component plugin: Component { PluginScreen {} }
    readonly property Component imdbLists: Component { ImdbListsScreen {} }
    readonly property Component seerrLists: Component { SeerrListsScreen {} }
    readonly property Component customRows: Component { CustomRowsScreen {} }
    readonly property Component detailButtons: Component { DetailButtonsScreen {} }
    readonly property Component detailMetadata: Component { DetailMetadataScreen {} }
    readonly property Component detailSections: Component { DetailSectionsScreen {} }
    readonly property Component themeStore: Component { ThemeStoreScreen {} }
    readonly property Component subtitleSettings: Component { SubtitleSettingsScreen {} }
    readonly property Component subtitleCustomization: Component { SubtitleCustomizationScreen {} }
    readonly property Component downloadSettings: Component { DownloadSettingsScreen {} }
    readonly property Component parentalSettings: Component { ParentalSettingsScreen {} }
    readonly property Component pinCodeSettings: Component { PinCodeSettingsScreen {} }
    readonly property Component diagnosticsSettings: Component { DiagnosticsSettingsScreen {} }
    readonly property Component homeSections: Component { HomeSectionsScreen {} }
    readonly property Component mediaBarSettings: Component { MediaBarSettingsScreen {} }
    readonly property Component localPreviews: Component { LocalPreviewsScreen {} }
    readonly property Component screensaver: Component { ScreensaverSettingsScreen {} }
    readonly property Component homeRowToggles: Component { HomeRowTogglesScreen {} }
    readonly property Component rowImageTypes: Component { HomeRowImageTypesScreen {} }
    readonly property Component appearanceTheme: Component { AppearanceThemeScreen {} }
    readonly property Component savedThemes: Component { SavedThemesScreen {} }
    readonly property Component emulatorCores: Component { EmulatorCoresScreen {} }
    readonly property Component downloadedGames: Component { DownloadedGamesScreen {} }
    readonly property Component licences: Component { LicencesScreen {} }
    readonly property Component libraryOrder: Component { LibraryOrderScreen {} }
    readonly property Component libraryVisibility: Component { LibraryVisibilityScreen {} }
    readonly property Component ratingsConfig: Component { RatingsConfigScreen {} }
    readonly property Component seerrConfig: Component { SeerrConfigScreen {} }
}
