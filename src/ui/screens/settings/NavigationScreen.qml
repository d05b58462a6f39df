import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Navigation": where the navigation bar sits and how it looks, and which
// buttons it offers. A bottom position stored on a device without the
// bottom bar goes back to the top bar when the screen opens.
SettingsCategoryPage {
    id: screen
    objectName: "navigationScreen"
    heading: L10n.tr.navigation

    readonly property int rev: category.revision
    function shows(row) { return screen.rev >= 0 && category.shows(row) }
    function push() { category.pushPersonalizationSync() }
    function publishPosition(name) {
        NavigationChrome.requestPosition(name === "left" ? NavigationChrome.Left
                                         : name === "bottom" ? NavigationChrome.Bottom : NavigationChrome.Top)
    }

    Component.onCompleted: Qt.callLater(() => {
        if (screen.category.repairNavbarPosition()) {
            screen.publishPosition("top")
            positionTile.binding.value = "top"
        }
    })

    SettingsSectionHeader { title: L10n.tr.appearance }
    EnumPreferenceTile {
        id: positionTile
        objectName: "navigationStyleTile"
        key: "pref_navbar_position"
        title: L10n.tr.navigationStyle
        icon: "view_sidebar"
        offeredValues: screen.category.navbarPositions()
        labelFor: v => ({ top: L10n.tr.topBar, left: Qt.application.layoutDirection === Qt.RightToLeft ? L10n.tr.rightSidebar : L10n.tr.leftSidebar, bottom: L10n.tr.bottomBar })[v] || v
        onValue: v => { screen.publishPosition(v); screen.push() }
    }
    EnumPreferenceTile {
        visible: screen.shows(SettingsRow.BottomNavbarStyle)
        key: "pref_bottom_navbar_style"
        title: L10n.tr.bottomNavbarStyle
        icon: "call_to_action"
        labelFor: v => ({ dock: L10n.tr.bottomNavbarStyleDock, split: L10n.tr.bottomNavbarStyleSplit,
                          strip: L10n.tr.bottomNavbarStyleStrip })[v] || v
        onChange: () => screen.push()
    }
    SettingsListTile {
        objectName: "bottomNavbarTabsTile"
        visible: screen.shows(SettingsRow.BottomNavbarTabs)
        title: L10n.tr.bottomNavbarTabs
        subtitle: screen.rev >= 0 ? screen.category.bottomTabsSummary() : ""
        icon: "push_pin"
        tapAction: () => screen.open("bottom-nav-tabs", L10n.tr.bottomNavbarTabs)
    }
    NavbarColorPickerTile {
        onChange: () => screen.push()
    }
    SliderPreferenceTile {
        key: "navbarOpacity"
        title: L10n.tr.navbarOpacity
        icon: "opacity"
        minimum: 0
        maximum: 100
        divisions: 20
        valueLabelFor: v => v + "%"
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.NavbarAlwaysExpanded)
        key: "pref_navbar_always_expanded"
        title: L10n.tr.navbarAlwaysExpanded
        subtitle: L10n.tr.settingsAlwaysExpandNavbarLabels
        icon: "label"
        onChange: () => screen.push()
    }

    SettingsSectionHeader { title: L10n.tr.navButtons }
    SettingsNote {
        visible: screen.shows(SettingsRow.BottomNavbarButtonsNote)
        text: L10n.tr.bottomNavbarButtonsNote
    }
    SwitchPreferenceTile {
        key: "pref_show_shuffle_button"
        title: L10n.tr.showShuffleButton
        subtitle: L10n.tr.settingsShowShuffleButtonInNavigation
        icon: "shuffle"
        onChange: () => screen.push()
    }
    ShuffleContentTypePickerTile {
        visible: screen.shows(SettingsRow.ShuffleContentType)
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        objectName: "showGenresButtonTile"
        visible: screen.shows(SettingsRow.GenresButton)
        key: "pref_show_genres_button"
        title: L10n.tr.showGenresButton
        subtitle: L10n.tr.settingsShowGenresButtonInNavigation
        icon: "category"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.FavoritesButton)
        key: "pref_show_favorites_button"
        title: L10n.tr.showFavoritesButton
        subtitle: L10n.tr.settingsShowFavoritesButtonInNavigation
        icon: "favorite"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.LiveTvButton)
        key: "pref_show_live_tv_button"
        title: L10n.tr.showLiveTvButton
        subtitle: L10n.tr.settingsShowLiveTvButtonInNavigation
        icon: "live_tv"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.LibrariesButton)
        key: "pref_show_libraries_in_toolbar"
        title: L10n.tr.showLibrariesInToolbar
        subtitle: L10n.tr.settingsShowLibrariesButtonInNavigation
        icon: "video_library"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.FolderViewButton)
        key: "enable_folder_view"
        title: L10n.tr.enableFolderView
        subtitle: L10n.tr.showFolderBrowsingOption
        icon: "folder"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        objectName: "showSeerrButtonTile"
        visible: screen.shows(SettingsRow.SeerrButton)
        key: "pref_show_seerr_button"
        title: L10n.tr.showSeerrButton
        subtitle: L10n.tr.settingsShowSeerrButtonInNavigation
        icon: "travel_explore"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.DownloadsButton)
        key: "pref_show_downloads_button"
        title: L10n.tr.showDownloadsButton
        icon: "download"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        key: "pref_show_server_messages_button"
        title: L10n.tr.serverMessagesShowButton
        subtitle: L10n.tr.serverMessagesShowButtonSubtitle
        icon: "campaign"
        onChange: () => screen.push()
    }
    SwitchPreferenceTile {
        visible: screen.shows(SettingsRow.FriendsButton)
        key: "pref_show_friends_button"
        title: L10n.tr.friendsShowButton
        subtitle: L10n.tr.friendsShowButtonSubtitle
        icon: "group"
        onChange: () => screen.push()
    }
}
