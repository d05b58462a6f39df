import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Home Row Toggles": the library-based row families of home switched on or
// off, each with its sort and options shown while it is on; the studios row's
// studios are chosen in a dialog.
SettingsCategoryPage {
    id: screen
    objectName: "homeRowTogglesScreen"
    heading: L10n.tr.homeRowToggles
    initialItem: sectionsButton

    property bool pushingSections: false
    readonly property var orderLabel: v => v === "descending" ? L10n.tr.descending : L10n.tr.ascending

    HomeRowTogglesScreenModel {
        id: toggles
        onStudioDialogRequested: if (screen.visible) studioDialog.open(); else toggles.finishStudios(false)
    }

    SettingsNote {
        text: L10n.tr.homeRowTogglesDescription
    }
    SettingsListTile {
        id: sectionsButton
        objectName: "rowTogglesHomeSections"
        title: L10n.tr.homeSections
        icon: "list"
        tapAction: () => {
            if (screen.pushingSections)
                return
            screen.pushingSections = true
            screen.open("home-sections", L10n.tr.homeSections)
        }
    }
    onVisibleChanged: if (visible) pushingSections = false

    SettingsSectionHeader { title: L10n.tr.audioLabel.toUpperCase() }
    SwitchPreferenceTile {
        id: audioSwitch
        objectName: "displayAudioRowsTile"
        key: "pref_display_audio_rows"
        title: L10n.tr.displayAudioRows
        subtitle: L10n.tr.displayAudioRowsSubtitle
        icon: "music_note"
        onChange: () => toggles.familyToggled()
    }
    EnumPreferenceTile {
        visible: audioSwitch.checked
        key: "pref_audio_rows_sort_by"
        title: L10n.tr.audioRowsSorting
        subtitle: L10n.tr.audioRowsSortingDescription
        icon: "sort"
        offeredValues: toggles.audioSortValues()
        labelFor: v => toggles.sortLabel(v, true)
        onChange: () => toggles.optionChanged()
    }
    EnumPreferenceTile {
        visible: audioSwitch.checked
        key: "pref_audio_rows_sort_order"
        title: L10n.tr.sortOrder
        subtitle: L10n.tr.audioRowsSortOrderDescription
        icon: "swap_vert"
        labelFor: screen.orderLabel
        onChange: () => toggles.optionChanged()
    }

    SettingsSectionHeader { title: L10n.tr.collections.toUpperCase() }
    SwitchPreferenceTile {
        id: collectionsSwitch
        objectName: "displayCollectionsRowsTile"
        key: "pref_display_collections_rows"
        title: L10n.tr.displayCollectionsRows
        subtitle: L10n.tr.displayCollectionsRowsSubtitle
        icon: "collections_bookmark"
        onChange: () => toggles.familyToggled()
    }
    EnumPreferenceTile {
        visible: collectionsSwitch.checked
        key: "pref_collections_row_sort_by"
        title: L10n.tr.collectionsRowSorting
        subtitle: L10n.tr.collectionsRowSortingDescription
        icon: "sort"
        offeredValues: toggles.allSortValues()
        labelFor: v => toggles.sortLabel(v)
        onChange: () => toggles.optionChanged()
    }
    EnumPreferenceTile {
        visible: collectionsSwitch.checked
        key: "pref_collections_row_sort_order"
        title: L10n.tr.sortOrder
        subtitle: L10n.tr.collectionsRowSortOrderDescription
        icon: "swap_vert"
        labelFor: screen.orderLabel
        onChange: () => toggles.optionChanged()
    }
    SwitchPreferenceTile {
        visible: collectionsSwitch.checked
        key: "pref_collections_row_show_episodes"
        title: L10n.tr.collectionsRowShowEpisodes
        subtitle: L10n.tr.collectionsRowShowEpisodesSubtitle
        icon: "view_list"
        onChange: () => toggles.optionChanged()
    }

    SettingsSectionHeader { title: L10n.tr.favorites.toUpperCase() }
    SwitchPreferenceTile {
        id: favoritesSwitch
        objectName: "displayFavoritesRowsTile"
        key: "pref_display_favorites_rows"
        title: L10n.tr.displayFavoritesRows
        subtitle: L10n.tr.displayFavoritesRowsSubtitle
        icon: "favorite"
        onChange: () => toggles.familyToggled()
    }
    EnumPreferenceTile {
        objectName: "favoritesSortTile"
        visible: favoritesSwitch.checked
        key: "pref_favorites_row_sort_by"
        title: L10n.tr.favoritesRowSorting
        subtitle: L10n.tr.favoritesRowSortingDescription
        icon: "sort"
        offeredValues: toggles.itemsApiSortValues()
        labelFor: v => toggles.sortLabel(v)
        onChange: () => toggles.optionChanged()
    }
    EnumPreferenceTile {
        visible: favoritesSwitch.checked
        key: "pref_favorites_row_sort_order"
        title: L10n.tr.sortOrder
        subtitle: L10n.tr.favoritesRowSortOrderDescription
        icon: "swap_vert"
        labelFor: screen.orderLabel
        onChange: () => toggles.optionChanged()
    }

    SettingsSectionHeader { title: L10n.tr.genres.toUpperCase() }
    SwitchPreferenceTile {
        id: genresSwitch
        objectName: "displayGenresRowsTile"
        key: "pref_display_genres_rows"
        title: L10n.tr.displayGenresRows
        subtitle: L10n.tr.displayGenresRowsSubtitle
        icon: "theater_comedy"
        onChange: () => toggles.familyToggled()
    }
    EnumPreferenceTile {
        visible: genresSwitch.checked
        key: "pref_genres_row_sort_by"
        title: L10n.tr.genresRowSorting
        subtitle: L10n.tr.genresRowSortingDescription
        icon: "sort"
        offeredValues: toggles.itemsApiSortValues()
        labelFor: v => toggles.sortLabel(v)
        onChange: () => toggles.optionChanged()
    }
    EnumPreferenceTile {
        visible: genresSwitch.checked
        key: "pref_genres_row_sort_order"
        title: L10n.tr.sortOrder
        subtitle: L10n.tr.genresRowSortOrderDescription
        icon: "swap_vert"
        labelFor: screen.orderLabel
        onChange: () => toggles.optionChanged()
    }
    EnumPreferenceTile {
        visible: genresSwitch.checked
        key: "pref_genres_row_item_filter"
        title: L10n.tr.genresRowItems
        subtitle: L10n.tr.genresRowItemsDescription
        icon: "filter_list"
        labelFor: v => toggles.genresFilterLabel(v)
        onChange: () => toggles.optionChanged()
    }

    SettingsSectionHeader { title: L10n.tr.playlists.toUpperCase() }
    SwitchPreferenceTile {
        id: playlistsSwitch
        objectName: "displayPlaylistsRowsTile"
        key: "pref_display_playlists_rows"
        title: L10n.tr.displayPlaylistsRows
        subtitle: L10n.tr.displayPlaylistsRowsSubtitle
        icon: "queue_music"
        onChange: () => toggles.familyToggled()
    }
    EnumPreferenceTile {
        visible: playlistsSwitch.checked
        key: "pref_playlists_row_sort_by"
        title: L10n.tr.playlistsRowSorting
        subtitle: L10n.tr.playlistsRowSortingDescription
        icon: "sort"
        offeredValues: toggles.allSortValues()
        labelFor: v => toggles.sortLabel(v)
        onChange: () => toggles.optionChanged()
    }
    EnumPreferenceTile {
        visible: playlistsSwitch.checked
        key: "pref_playlists_row_sort_order"
        title: L10n.tr.sortOrder
        subtitle: L10n.tr.playlistsRowSortOrderDescription
        icon: "swap_vert"
        labelFor: screen.orderLabel
        onChange: () => toggles.optionChanged()
    }
    SwitchPreferenceTile {
        visible: playlistsSwitch.checked
        key: "pref_playlists_row_show_episodes"
        title: L10n.tr.playlistsRowShowEpisodes
        subtitle: L10n.tr.playlistsRowShowEpisodesSubtitle
        icon: "view_list"
        onChange: () => toggles.optionChanged()
    }

    SettingsSectionHeader { title: "REWATCH" }
    SwitchPreferenceTile {
        id: rewatchSwitch
        objectName: "displayRewatchRowTile"
        key: "pref_display_rewatch_row"
        title: "Display Rewatch Row"
        subtitle: "Show Rewatch row in Home Sections"
        icon: "replay"
        onChange: () => toggles.rewatchToggled()
    }
    StringPickerPreferenceTile {
        visible: rewatchSwitch.checked
        key: "pref_rewatch_sort_by"
        title: "Sort By"
        subtitle: "Choose sorting method for completed items"
        icon: "sort"
        options: [{ value: "recentlyWatched", label: "Recently Watched" }, { value: "random", label: "Random" }]
        onChange: () => toggles.optionChanged()
    }
    SwitchPreferenceTile {
        visible: rewatchSwitch.checked
        key: "pref_rewatch_include_movies"
        title: "Include Movies"
        subtitle: "Show watched movies in the rewatch row"
        icon: "movie"
        onChange: () => toggles.optionChanged()
    }
    SwitchPreferenceTile {
        visible: rewatchSwitch.checked
        key: "pref_rewatch_include_shows"
        title: "Include Shows"
        subtitle: "Show watched TV shows in the rewatch row"
        icon: "tv"
        onChange: () => toggles.optionChanged()
    }
    SwitchPreferenceTile {
        visible: rewatchSwitch.checked
        key: "pref_rewatch_include_collections"
        title: "Include Collections"
        subtitle: "Show watched collections in the rewatch row"
        icon: "collections_bookmark"
        onChange: () => toggles.optionChanged()
    }

    SettingsSectionHeader { title: "SINCE YOU WATCHED" }
    SwitchPreferenceTile {
        id: sinceSwitch
        objectName: "displaySinceYouWatchedTile"
        key: "pref_display_since_you_watched_rows"
        title: "Display Since You Watched Rows"
        subtitle: "Show and customize Since You Watched rows in Home Sections."
        icon: "recommend"
        onChange: () => toggles.sinceYouWatchedChanged()
    }
    StringPickerPreferenceTile {
        id: sourceTile
        visible: sinceSwitch.checked
        key: "pref_since_you_watched_source"
        title: "Recommendation Source"
        subtitle: "Choose recommendation source (TarvoTV Recommends custom local algorithm, Jellyfin Recommends server engine, or TMDb's similarity metrics. Note: Online recommendations require Seerr integration)."
        icon: "hub"
        options: [{ value: "local", label: "Velkora Recommends" }, { value: "server", label: "Jellyfin Recommends" },
                  { value: "online", label: "TMDb Similarity" }]
        onChange: () => toggles.sinceYouWatchedChanged()
    }
    StringPickerPreferenceTile {
        visible: sinceSwitch.checked
        key: "pref_since_you_watched_source_type"
        title: "Source Type"
        subtitle: "Choose type of items to recommend"
        icon: "category"
        options: [{ value: "movies", label: "Movies" }, { value: "shows", label: "Shows" }, { value: "both", label: "Both" }]
        onChange: () => toggles.sinceYouWatchedChanged()
    }
    StringPickerPreferenceTile {
        visible: sinceSwitch.checked
        key: "pref_since_you_watched_source_item"
        title: "Source Item"
        subtitle: "Choose which source item to base recommendations on"
        icon: "history"
        options: [{ value: "recentlyWatched", label: "Recently Watched" }, { value: "favorites", label: "Favorites" },
                  { value: "random", label: "Random" }]
        onChange: () => toggles.sinceYouWatchedChanged()
    }
    StringPickerPreferenceTile {
        objectName: "sinceYouWatchedRowsTile"
        visible: sinceSwitch.checked
        key: "pref_since_you_watched_num_rows"
        title: "Number of Rows to Add"
        subtitle: "Choose how many Since You Watched rows to display (1-5)"
        icon: "format_list_numbered"
        options: [{ value: "one", label: "1" }, { value: "two", label: "2" }, { value: "three", label: "3" },
                  { value: "four", label: "4" }, { value: "five", label: "5" }]
        onChange: () => toggles.sinceYouWatchedChanged()
    }
    SwitchPreferenceTile {
        visible: sinceSwitch.checked && sourceTile.binding.value !== "online"
        key: "pref_since_you_watched_include_watched"
        title: "Include Previously Watched"
        subtitle: "Include watched items in recommendations"
        icon: "visibility"
        onChange: () => toggles.sinceYouWatchedChanged()
    }

    SettingsSectionHeader { title: "STUDIOS" }
    SwitchPreferenceTile {
        id: studiosSwitch
        objectName: "displayStudiosRowsTile"
        key: "pref_display_studios_rows"
        title: L10n.tr.displayStudiosRows
        subtitle: L10n.tr.displayStudiosRowsSubtitle
        icon: "business"
        onChange: () => toggles.studiosToggled()
    }
    SettingsListTile {
        id: studiosTile
        objectName: "selectStudiosTile"
        visible: studiosSwitch.checked
        title: L10n.tr.selectStudiosToInclude
        subtitle: L10n.tr.selectStudiosToIncludeDescription
        icon: "checklist"
        tapAction: () => toggles.openStudios()
    }
    EnumPreferenceTile {
        visible: studiosSwitch.checked
        key: "pref_studios_row_sort_by"
        title: L10n.tr.studiosRowSorting
        subtitle: L10n.tr.studiosRowSortingDescription
        icon: "sort"
        offeredValues: toggles.itemsApiSortValues()
        labelFor: v => toggles.sortLabel(v)
        onChange: () => toggles.optionChanged()
    }
    EnumPreferenceTile {
        visible: studiosSwitch.checked
        key: "pref_studios_row_sort_order"
        title: L10n.tr.sortOrder
        subtitle: L10n.tr.studiosRowSortOrderDescription
        icon: "swap_vert"
        labelFor: screen.orderLabel
        onChange: () => toggles.optionChanged()
    }
    Item { width: 1; height: 32 }

    StudioSelectionDialog {
        id: studioDialog
        model: toggles
        maxWidth: screen.width - 32
        maxHeight: screen.height - 48
    }
}
