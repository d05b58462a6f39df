import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Metadata & Ratings": the extra rating sources and how ratings show.
SettingsCategoryPage {
    id: screen
    objectName: "metadataRatingsScreen"
    heading: L10n.tr.settingsMetadataAndRatings

    function push() { category.pushPersonalizationSync() }

    SettingsSectionHeader { title: L10n.tr.ratings }
    SwitchPreferenceTile {
        key: "enableAdditionalRatings"
        title: L10n.tr.additionalRatings
        subtitle: L10n.tr.showMdbListAndTmdbRatings
        icon: "star"
        onChange: () => screen.push()
    }
    SettingsListTile {
        objectName: "ratingSourcesEntry"
        title: L10n.tr.ratingSources
        subtitle: L10n.tr.ratingSourcesDescription
        icon: "reorder"
        tapAction: () => screen.open("rating-sources", L10n.tr.ratingSources)
    }
    SwitchPreferenceTile {
        key: "enableEpisodeRatings"
        title: L10n.tr.episodeRatings
        subtitle: L10n.tr.showRatingsOnEpisodes
        icon: "stars"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "showRatingLabels"
        title: L10n.tr.ratingLabels
        subtitle: L10n.tr.showLabelsNextToIcons
        icon: "label"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "showRatingBadges"
        title: L10n.tr.ratingBadges
        subtitle: L10n.tr.showDecorativeBadges
        icon: "style"
        onChange: () => screen.push()
    }
}
