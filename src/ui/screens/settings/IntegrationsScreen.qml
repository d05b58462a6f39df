import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Integrations": the companion plugin, ratings, the request service, the
// achievements plugin and, with the request service, the external lists.
SettingsCategoryPage {
    id: screen
    objectName: "integrationsScreen"
    heading: L10n.tr.integrations
    initialItem: pluginTile

    readonly property int rev: category.revision
    function shows(row) { return screen.rev >= 0 && category.shows(row) }
    Component.onCompleted: category.refreshAchievements()

    SettingsSectionHeader { title: L10n.tr.general }
    SettingsListTile {
        id: pluginTile
        objectName: "pluginEntry"
        title: L10n.tr.pluginLabel
        subtitle: L10n.tr.serverSyncAndPluginStatus
        icon: "extension"
        tapAction: () => screen.open("plugin", L10n.tr.pluginLabel)
    }
    SettingsListTile {
        objectName: "metadataRatingsEntry"
        title: L10n.tr.settingsMetadataAndRatings
        subtitle: L10n.tr.mdbListTmdbRatingSources
        icon: "star"
        tapAction: () => screen.open("metadata", L10n.tr.settingsMetadataAndRatings)
    }
    SettingsListTile {
        objectName: "seerrEntry"
        title: L10n.tr.seerr
        subtitle: L10n.tr.mediaRequestIntegration
        icon: "travel_explore"
        tapAction: () => screen.open("seerr", L10n.tr.seerr)
    }
    SettingsListTile {
        objectName: "achievementsEntry"
        visible: screen.shows(SettingsRow.Achievements)
        title: L10n.tr.plaudex
        subtitle: L10n.tr.plaudexSubtitle
        icon: "military_tech"
        tapAction: () => screen.open("achievements", L10n.tr.plaudex)
    }
    SettingsListTile {
        objectName: "externalListsEntry"
        visible: screen.shows(SettingsRow.ExternalLists)
        title: L10n.tr.externalLists
        subtitle: "Configure external lists for display on the Home Screen."
        icon: "list"
        tapAction: () => screen.open("external-lists", L10n.tr.externalLists)
    }
}
