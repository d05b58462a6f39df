import QtQuick
import TarvoTV

// "Upcoming Calendars": the Radarr and Sonarr release calendars on home, and
// merging them into one row while both are on.
SettingsCategoryPage {
    id: screen
    objectName: "upcomingCalendarsScreen"
    heading: "Upcoming Calendars"

    readonly property int rev: category.revision
    function shows(row) { return screen.rev >= 0 && category.shows(row) }
    onRevChanged: category.repairCalendarMerge()
    Component.onCompleted: category.repairCalendarMerge()

    SwitchPreferenceTile {
        objectName: "mergeRadarrSonarrCalendars"
        key: "merge_radarr_sonarr_calendars"
        title: "Merge Sonarr and Radarr Calendars?"
        icon: "merge"
        tileEnabled: screen.shows(SettingsRow.MergeCalendarsEnabled)
    }
    SettingsSectionHeader { title: "Radarr" }
    SwitchPreferenceTile {
        objectName: "enableRadarrCalendar"
        key: "enable_radarr_calendar"
        title: "Enable Radarr's Upcoming Calendar"
        icon: "movie"
        onValue: v => screen.category.syncHomeSection("radarrCalendar", v)
    }
    Repeater {
        model: screen.shows(SettingsRow.RadarrDetails) ? [
            { key: "radarr_calendar_show_cinema", title: "Show Upcoming Cinema Releases", icon: "theaters" },
            { key: "radarr_calendar_show_digital", title: "Show Upcoming Digital Releases", icon: "tv" },
            { key: "radarr_calendar_show_physical", title: "Show Upcoming Physical Releases", icon: "album" },
            { key: "radarr_calendar_show_date", title: "Show Release Date on Home Screen?", icon: "calendar_today" }] : []
        delegate: SwitchPreferenceTile {
            required property var modelData
            key: modelData.key
            title: modelData.title
            icon: modelData.icon
        }
    }
    SettingsSectionHeader { title: "Sonarr" }
    SwitchPreferenceTile {
        objectName: "enableSonarrCalendar"
        key: "enable_sonarr_calendar"
        title: "Enable Sonarr's Upcoming Calendar"
        icon: "live_tv"
        onValue: v => screen.category.syncHomeSection("sonarrCalendar", v)
    }
    Repeater {
        model: screen.shows(SettingsRow.SonarrDetails) ? [
            { key: "sonarr_calendar_show_episode_info", title: "Display Episode Information?", icon: "info" },
            { key: "sonarr_calendar_show_date", title: "Show Release Date on Home Screen?", icon: "calendar_today" }] : []
        delegate: SwitchPreferenceTile {
            required property var modelData
            key: modelData.key
            title: modelData.title
            icon: modelData.icon
        }
    }
}
