import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Personalization": the way into the style, details, navigation, home,
// libraries and extras screens. It stores nothing itself.
SettingsCategoryPage {
    id: screen
    objectName: "personalizationScreen"
    heading: L10n.tr.settingsPersonalization
    initialItem: styleTile

    SettingsSectionHeader { title: L10n.tr.appearance }
    SettingsListTile {
        id: styleTile
        objectName: "generalStyleEntry"
        title: L10n.tr.settingsGeneralStyle
        subtitle: L10n.tr.settingsGeneralStyleSubtitle
        icon: "style"
        tapAction: () => screen.open("style", L10n.tr.settingsGeneralStyle)
    }
    SettingsListTile {
        title: L10n.tr.settingsDetailsScreen
        subtitle: L10n.tr.settingsDetailsScreenSubtitle
        icon: "article"
        tapAction: () => screen.open("details", L10n.tr.settingsDetailsScreen)
    }
    SettingsListTile {
        objectName: "navigationEntry"
        title: L10n.tr.navigation
        subtitle: L10n.tr.navbarStyleToolbarAppearance
        icon: "view_sidebar"
        tapAction: () => screen.open("navigation", L10n.tr.navigation)
    }
    SettingsListTile {
        visible: screen.category.tvLayout
        title: L10n.tr.screensaver
        subtitle: L10n.tr.enableBuiltInScreensaver
        icon: "wallpaper"
        tapAction: () => screen.open("screensaver", L10n.tr.screensaver)
    }

    SettingsSectionHeader { title: L10n.tr.layout }
    SettingsListTile {
        objectName: "homeScreenEntry"
        title: L10n.tr.homeScreen
        subtitle: L10n.tr.settingsHomePageSubtitle
        icon: "home"
        tapAction: () => screen.open("home", L10n.tr.homeScreen)
    }
    SettingsListTile {
        objectName: "librariesEntry"
        title: L10n.tr.adminDrawerLibraries
        subtitle: L10n.tr.settingsLibrariesSubtitle
        icon: "video_library"
        tapAction: () => screen.open("libraries", L10n.tr.adminDrawerLibraries)
    }

    SettingsSectionHeader { title: L10n.tr.extras }
    SettingsListTile {
        objectName: "mediaBarEntry"
        title: L10n.tr.mediaBar
        subtitle: L10n.tr.featuredContentAppearance
        icon: "featured_play_list"
        tapAction: () => screen.open("media-bar", L10n.tr.mediaBar)
    }
    SettingsListTile {
        title: L10n.tr.loadingAnimation
        subtitle: L10n.tr.loadingAnimationDescription
        icon: "motion_photos_on"
        tapAction: () => screen.open("loading-animation", L10n.tr.loadingAnimation)
    }
    SettingsListTile {
        objectName: "localPreviewsEntry"
        title: L10n.tr.localPreviews
        subtitle: L10n.tr.localPreviewsDescription
        icon: "preview"
        tapAction: () => screen.open("previews", L10n.tr.localPreviews)
    }
    SettingsListTile {
        title: L10n.tr.seasonalEffects
        subtitle: L10n.tr.seasonalEffectsDescription
        icon: "auto_awesome"
        tapAction: () => screen.open("seasonal", L10n.tr.seasonalEffects)
    }
    SettingsListTile {
        title: L10n.tr.themeMusic
        subtitle: L10n.tr.themeMusicSettingsSubtitle
        icon: "music_note"
        tapAction: () => screen.open("theme-music", L10n.tr.themeMusic)
    }
}
