import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Libraries": visibility and order, multi-server and home-row switches, and
// how the library pages browse.
SettingsCategoryPage {
    id: screen
    objectName: "librariesSettingsScreen"
    heading: L10n.tr.adminDrawerLibraries

    function push() { category.pushPersonalizationSync() }

    Connections {
        target: screen.category
        function onGroupingNoticeRequested() { if (screen.visible) groupingNotice.open() }
    }
    SettingsGroupingNotice { id: groupingNotice }

    SettingsSectionHeader { title: L10n.tr.general }
    SettingsListTile {
        objectName: "libraryVisibilityEntry"
        title: L10n.tr.libraryVisibility
        subtitle: L10n.tr.settingsLibraryVisibilitySubtitle
        icon: "visibility"
        tapAction: () => screen.open("library-visibility", L10n.tr.libraryVisibility)
    }
    SettingsListTile {
        objectName: "libraryOrderEntry"
        title: L10n.tr.libraryOrder
        subtitle: L10n.tr.libraryOrderSubtitle
        icon: "swap_vert"
        tapAction: () => screen.open("library-order", L10n.tr.libraryOrder)
    }
    SwitchPreferenceTile {
        key: "enable_multi_server_libraries"
        title: L10n.tr.multiServerLibraries
        subtitle: L10n.tr.showLibrariesFromAllServers
        icon: "dns"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_merge_recent_rows_by_type"
        title: L10n.tr.mergeRecentRowsByType
        subtitle: L10n.tr.mergeRecentRowsByTypeDescription
        icon: "library_books"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_show_book_discover_tab"
        title: L10n.tr.showBookDiscoverTab
        subtitle: L10n.tr.showBookDiscoverTabDescription
        icon: "explore"
        onChange: () => screen.push()
    }
    EnumPreferenceTile {
        key: "recently_released_series_type"
        title: L10n.tr.recentlyReleasedSeriesType
        subtitle: L10n.tr.recentlyReleasedSeriesTypeDescription
        icon: "ondemand_video"
        labelFor: v => ({ series: L10n.tr.series, season: L10n.tr.season, episode: L10n.tr.episode })[v] || v
        onChange: () => screen.push()
    }

    SettingsSectionHeader { title: L10n.tr.libraryView }
    SwitchPreferenceTile {
        objectName: "groupItemsIntoCollectionsTile"
        key: "pref_group_items_into_collections"
        title: L10n.tr.groupItemsIntoCollections
        subtitle: L10n.tr.hideCollectionAssociatedItems
        icon: "collections_bookmark"
        onChange: () => screen.category.checkGrouping()
    }
    SwitchPreferenceTile {
        key: "pref_show_media_details_on_library_page"
        title: L10n.tr.showMediaDetailsOnLibraryPage
        subtitle: L10n.tr.showMediaDetailsOnLibraryPageDescription
        icon: "info"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_use_detailed_sub_headings"
        title: L10n.tr.useDetailedSubHeadings
        subtitle: L10n.tr.useDetailedSubHeadingsDescription
        icon: "subtitles"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_hide_backdrops_in_libraries"
        title: L10n.tr.hideBackdropsInLibraries
        icon: "hide_image"
        onChange: () => screen.push()
    }
}
