import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Home Screen": how home's rows look, continue watching and next up,
// spoilers, and the screens that configure home's sections. Changes that
// alter the rows reload home at once.
SettingsCategoryPage {
    id: screen
    objectName: "homeSettingsScreen"
    heading: L10n.tr.homeScreen
    initialItem: homeSectionsTile

    readonly property int rev: category.revision
    readonly property var spacingRange: rev >= 0 ? category.homeRowsPadding() : ({})
    function shows(row) { return screen.rev >= 0 && category.shows(row) }
    function push() { category.pushPersonalizationSync() }
    function pushAndReload() { category.pushPersonalizationSync(); category.reloadHomeRows() }

    SettingsSectionHeader { title: L10n.tr.homeRowDisplay }
    EnumPreferenceTile {
        objectName: "rowsTypeTile"
        key: "pref_home_rows_style"
        title: L10n.tr.rowsType
        subtitle: L10n.tr.rowsTypeDescription
        icon: "view_day"
        labelFor: v => v === "v2" ? L10n.tr.homeRowsStyleModern : L10n.tr.homeRowsStyleClassic
        onChange: () => screen.pushAndReload()
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.ModernCardsOnMyMedia)
        key: "pref_modern_cards_my_media"
        title: L10n.tr.modernCardsOnMyMediaRow
        subtitle: L10n.tr.modernCardsOnMyMediaRowDescription
        icon: "view_carousel"
        onChange: () => screen.pushAndReload()
    }
    EnumPreferenceTile {
        key: "poster_size"
        title: L10n.tr.cardSize
        icon: "photo_size_select_large"
        labelFor: v => ({ small: L10n.tr.small, medium: L10n.tr.medium, large: L10n.tr.large,
                          extraLarge: L10n.tr.extraLarge })[v] || v
        onChange: () => screen.push()
    }
    SliderPreferenceTile {
        objectName: "homeRowsPaddingTile"
        key: screen.spacingRange.key || ""
        title: L10n.tr.homeRowsPadding
        subtitle: L10n.tr.homeRowsPaddingDescription
        icon: "height"
        minimum: screen.spacingRange.minimum || 0
        maximum: screen.spacingRange.maximum || 100
        divisions: screen.spacingRange.divisions || 0
        tileEnabled: screen.shows(SettingsRow.HomeRowsPaddingEnabled)
        onChangeEnd: () => screen.push()
    }
    SwitchPreferenceTile {
        objectName: "fullScreenRowsTile"
        visible: screen.shows(SettingsRow.FullScreenRows)
        key: "pref_home_rows_fullscreen"
        title: L10n.tr.fullScreenRows
        subtitle: L10n.tr.fullScreenRowsDescription
        icon: "fullscreen"
        onChange: () => screen.push()
    }

    SettingsSectionHeader { title: L10n.tr.continueWatchingAndNextUpHeader }
    SwitchPreferenceTile {
        key: "pref_merge_continue_watching_next_up"
        title: L10n.tr.mergeContinueWatchingAndNextUp
        subtitle: L10n.tr.combineBothRows
        icon: "merge"
        onChange: () => screen.push()
    }
    IntPickerPreferenceTile {
        key: "pref_next_up_max_days"
        title: L10n.tr.nextUpMaxDays
        subtitle: L10n.tr.nextUpMaxDaysDescription
        icon: "event"
        options: [{ value: 0, label: L10n.tr.adminNoLimit }].concat([30, 90, 180, 365, 730].map(
                     d => ({ value: d, label: L10n.tr.format("daysValue", [d]) })))
        onChange: () => screen.pushAndReload()
    }

    SettingsSectionHeader { title: L10n.tr.mediaDetailsAndSpoilers }
    SwitchPreferenceTile {
        key: "pref_enable_series_thumbnails"
        title: L10n.tr.seriesThumbnails
        subtitle: L10n.tr.seriesThumbnailsDescription
        icon: "image"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.HomeRowInfoOverlay)
        key: "pref_home_row_info_overlay"
        title: L10n.tr.homeRowInfoOverlay
        subtitle: L10n.tr.showTitleMetadataOnHomeRows
        icon: "info"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_hide_home_media_description"
        title: L10n.tr.hideHomeMediaDescription
        subtitle: L10n.tr.hideHomeMediaDescriptionSubtitle
        icon: "notes"
        onChange: () => screen.push()
    }

    SettingsSectionHeader { title: L10n.tr.homeRowSections }
    SettingsListTile {
        id: homeSectionsTile
        objectName: "homeSectionsEntry"
        title: L10n.tr.homeSections
        subtitle: L10n.tr.reorderToggleHomeRows
        icon: "reorder"
        tapAction: () => screen.open("home-sections", L10n.tr.homeSections)
    }
    SettingsListTile {
        objectName: "rowTogglesEntry"
        title: L10n.tr.homeRowToggles
        subtitle: L10n.tr.homeRowTogglesSubtitle
        icon: "toggle_on"
        tapAction: () => screen.open("row-toggles", L10n.tr.homeRowToggles)
    }
    SettingsListTile {
        objectName: "rowImagesEntry"
        visible: screen.shows(SettingsRow.PerRowImageType)
        title: L10n.tr.perRowImageTypeSelection
        subtitle: L10n.tr.configureImageTypeForEachRow
        icon: "image_aspect_ratio"
        tapAction: () => screen.open("row-images", L10n.tr.perRowImageTypeSelection)
    }
    SettingsListTile {
        visible: screen.shows(SettingsRow.ExternalHomeRows)
        title: "External Home Rows"
        subtitle: "Set-up external sources for Home Rows (e.g., Seerr, IMDb, Letterboxd, and more!)"
        icon: "playlist_add"
        tapAction: () => screen.open("external-lists", L10n.tr.externalLists)
    }
    Item { width: 1; height: 32 }
}
