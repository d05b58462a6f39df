import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Details Screen": the detail page's style, ratings, backdrop, buttons,
// spoilers and recommendations. It edits the stored style, also in kids mode.
SettingsCategoryPage {
    id: screen
    objectName: "detailsSettingsScreen"
    heading: L10n.tr.settingsDetailsScreen
    initialItem: styleTile

    readonly property int rev: category.revision
    function shows(row) { return screen.rev >= 0 && category.shows(row) }
    function push() { category.pushPersonalizationSync() }

    SettingsSectionHeader { title: L10n.tr.display }
    EnumPreferenceTile {
        id: styleTile
        objectName: "detailStyleTile"
        key: "pref_detail_screen_style"
        title: L10n.tr.detailScreenStyle
        subtitle: L10n.tr.detailScreenStyleSubtitle
        icon: "movie"
        labelFor: v => ({ classic: L10n.tr.detailScreenStyleVelkora, modern: L10n.tr.detailScreenStyleModern,
                          spotlight: L10n.tr.detailScreenStyleSpotlight, nouveau: L10n.tr.detailScreenStyleNouveau,
                          minimalist: L10n.tr.detailScreenStyleMinimalist })[v] || v
    }
    EnumPreferenceTile {
        key: "pref_personal_rating_style"
        title: L10n.tr.personalRatingStyle
        icon: "rate_review"
        labelFor: v => ({ thumbs: L10n.tr.personalRatingThumbs, stars: L10n.tr.personalRatingStars,
                          numeric: L10n.tr.personalRatingNumeric })[v] || v
    }
    SliderPreferenceTile {
        key: "detailsBackgroundBlurAmount"
        title: screen.shows(SettingsRow.DetailBlurSlider) ? L10n.tr.detailsBackgroundBlur : L10n.tr.detailsBackgroundOpacity
        icon: screen.shows(SettingsRow.DetailBlurSlider) ? "blur_on" : "opacity"
        minimum: 0
        maximum: 25
        divisions: 25
        onChangeEnd: () => screen.push()
    }
    SettingsListTile {
        title: L10n.tr.detailButtons
        subtitle: L10n.tr.detailButtonsDescription
        icon: "smart_button"
        tapAction: () => screen.open("detail-buttons", L10n.tr.detailButtons)
    }
    IntPickerPreferenceTile {
        key: "detailButtonsMaxVisible"
        title: L10n.tr.actionButtonsOnScreen
        subtitle: L10n.tr.actionButtonsOnScreenDescription
        icon: "more_horiz"
        options: [{ value: 0, label: L10n.tr.actionButtonsOnScreenAuto },
                  { value: 1, label: L10n.tr.actionButtonsOnScreenPlayOnly }].concat(
                     [2, 3, 4, 5, 6, 7, 8, 9, 10].map(n => ({ value: n, label: String(n) })),
                     [{ value: -1, label: L10n.tr.actionButtonsOnScreenAll }])
    }

    SettingsSectionHeader { title: L10n.tr.mediaDetailsAndSpoilers }
    SettingsListTile {
        title: L10n.tr.detailMetadata
        subtitle: L10n.tr.detailMetadataDescription
        icon: "view_headline"
        tapAction: () => screen.open("detail-metadata", L10n.tr.detailMetadata)
    }
    SettingsListTile {
        title: L10n.tr.detailSectionGroupSections
        subtitle: L10n.tr.detailSectionsDescription
        icon: "dashboard"
        tapAction: () => screen.open("detail-sections", L10n.tr.detailSectionGroupSections)
    }
    SwitchPreferenceTile {
        objectName: "expandedTabsTile"
        visible: screen.shows(SettingsRow.DetailExpandedTabs)
        key: "pref_detail_expanded_tabs"
        title: L10n.tr.expandedTabs
        subtitle: L10n.tr.expandedTabsSubtitle
        icon: "tab"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_detail_show_technical_details"
        title: L10n.tr.showTechnicalDetails
        subtitle: L10n.tr.showTechnicalDetailsSubtitle
        icon: "info"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_detail_trailers_external"
        title: L10n.tr.openTrailersExternally
        subtitle: L10n.tr.openTrailersExternallySubtitle
        icon: "open_in_new"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_hide_details_media_description"
        title: L10n.tr.hideDetailsMediaDescription
        subtitle: L10n.tr.hideDetailsMediaDescriptionSubtitle
        icon: "description"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.DetailSeriesThumbnails)
        key: "pref_detail_use_series_thumbnails"
        title: L10n.tr.detailUseSeriesThumbnails
        subtitle: L10n.tr.detailUseSeriesThumbnailsSubtitle
        icon: "image"
        onChange: () => screen.push()
    }

    SettingsSectionHeader { title: L10n.tr.recommendations }
    EnumPreferenceTile {
        key: "pref_recommendation_system_source"
        title: L10n.tr.recommendationSystem
        subtitle: L10n.tr.recommendationSystemSubtitle
        icon: "auto_awesome"
        labelFor: v => ({ local: L10n.tr.recommendationSystemVelkora, server: L10n.tr.recommendationSystemJellyfin,
                          online: L10n.tr.recommendationSystemTmdb })[v] || v
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_recommendations_apply_parental_rating_cap"
        title: L10n.tr.recommendationsApplyParentalRatingCap
        subtitle: L10n.tr.recommendationsApplyParentalRatingCapSubtitle
        icon: "family_restroom"
        onChange: () => screen.push()
    }
}
