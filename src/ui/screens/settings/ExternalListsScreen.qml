import QtQuick
import TarvoTV
import TarvoTV.L10n

// "External Lists": the home rows whose items come from outside the
// server's libraries, and when their movie and series badges show.
SettingsCategoryPage {
    id: screen
    objectName: "externalListsScreen"
    heading: L10n.tr.externalLists

    readonly property int rev: category.revision
    function shows(row) { return screen.rev >= 0 && category.shows(row) }

    SettingsScreenActions {
        id: actions
        onSnackBarRequested: (text, ms) => SnackBarQueue.show(text, ms)
        onRefreshDone: progress.finish()
        Component.onCompleted: checkDownloadManagers()
    }
    SettingsProgressDialog { id: progress }

    SettingsSectionHeader { title: "Home Row Maintenance" }
    SettingsListTile {
        title: L10n.tr.homeSections
        subtitle: L10n.tr.reorderToggleHomeRows
        icon: "list"
        tapAction: () => screen.open("home-sections", L10n.tr.homeSections)
    }
    SettingsListTile {
        objectName: "refreshAllListsTile"
        title: "Refresh All Enabled Lists"
        subtitle: "Force a full update of TMDB and fully custom lists cache."
        icon: "refresh"
        tapAction: () => {
            progress.show("Refreshing Lists", "Refreshing all enabled external lists and updating caches...")
            actions.refreshAllLists()
        }
    }
    SettingsSectionHeader { title: "External Home Row Display" }
    EnumPreferenceTile {
        key: "pref_media_type_badge_behavior"
        title: "Media type badges"
        subtitle: "Show MOVIE / SERIES labels on external home-row cards"
        icon: "info"
        labelFor: v => ({ always: L10n.tr.always, mixedRowsOnly: L10n.tr.mixedRowsOnly, never: L10n.tr.never })[v] || v
    }
    SettingsSectionHeader { title: "External Home Row Configurations" }
    SettingsListTile {
        title: "IMDb Lists"
        subtitle: "Configure IMDb Top 250, Popular, and other charts."
        icon: "movie"
        tapAction: () => screen.open("imdb", "IMDb Lists")
    }
    SettingsListTile {
        objectName: "seasonalRowEntry"
        title: L10n.tr.seasonalRow
        subtitle: L10n.tr.seasonalRowDescription
        icon: "celebration"
        tapAction: () => screen.open("seasonal-row", L10n.tr.seasonalRow)
    }
    SettingsListTile {
        objectName: "tmdbListsEntry"
        readonly property bool available: screen.rev >= 0 && screen.category.tmdbAvailable()
        title: "TMDB Lists"
        subtitle: available ? "Configure Popular, Top Rated, and Trending TMDB lists."
                            : "TMDB API key must be configured in Quorvane settings to use this feature."
        icon: "trending_up"
        tapAction: available ? (() => screen.open("tmdb", "TMDB Lists")) : null
    }
    SettingsListTile {
        objectName: "upcomingCalendarsEntry"
        visible: actions.downloadManagersKnown
        title: "Upcoming Calendars"
        subtitle: "Toggle Upcoming Calendars from Radarr/Sonarr."
        icon: "calendar_month"
        tapAction: () => screen.open("calendars", "Upcoming Calendars")
    }
    SettingsListTile {
        visible: screen.shows(SettingsRow.SeerrLists)
        title: "Seerr Lists"
        subtitle: "Configure Seerr Discovery Rows."
        icon: "travel_explore"
        tapAction: () => screen.open("seerr-lists", "Seerr Lists")
    }
    SettingsListTile {
        title: "Custom Home Rows Wizard"
        subtitle: "ADVANCED: Configure customized home rows from a variety of sources."
        icon: "tune"
        tapAction: () => screen.open("custom-rows", "Custom Home Rows Wizard")
    }
}
