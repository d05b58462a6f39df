import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The bottom navigation bar of the phone layout in its dock, split or strip
// style, with the mini player and the hub and libraries sheets.
Item {
    id: bar
    property string currentRoute
    property bool barVisible: true
    property bool collapsed: false
    property real bottomPadding: 0
    property real sideInset: 0
    signal expandRequested()
    readonly property alias barState: barState
    readonly property real heightValue: barState.heightValue

    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    BottomNavBarState {
        id: barState
        location: bar.currentRoute
        bottomPadding: bar.bottomPadding
        onHubRequested: bar.openHub()
        onLibrariesRequested: bar.openLibraries()
        onRouteRequested: route => AppRouter.navigateTopLevel(route)
        onHomeRequested: alreadyHome => {
            if (alreadyHome) {
                HomeRefreshBus.request()
            } else {
                HomeRefreshBus.requestAfterNavigation()
                AppRouter.go("/home")
            }
        }
    }
    BottomNavTheme { id: navTheme }
    NowPlayingState { id: playing }

    readonly property var items: barState.controller.barItems

    function openHub() {
        barState.controller.hubOpen = true
        hubSheet.open()
    }
    function openLibraries() { librariesSheet.open() }

    Loader {
        id: loader
        width: parent.width
        anchors.bottom: parent.bottom
        sourceComponent: barState.controller.style === BottomNavController.Split ? splitView
                       : barState.controller.style === BottomNavController.Strip ? stripView : dockView
    }
    Component {
        id: dockView
        DockBarView {
            items: bar.items
            selectedIndex: barState.selectedIndex
            selectedItem: barState.selectedItem
            theme: navTheme
            bottomPadding: bar.bottomPadding
            sideInset: bar.sideInset
            barVisible: bar.barVisible
            miniPlayer: playing.hasTrack
            userName: barState.controller.userName
            avatarUrl: barState.controller.avatarUrl
            onTapped: index => barState.tap(index)
        }
    }
    Component {
        id: splitView
        SplitBarView {
            items: bar.items
            selectedIndex: barState.selectedIndex
            selectedItem: barState.selectedItem
            theme: navTheme
            bottomPadding: bar.bottomPadding
            sideInset: bar.sideInset
            barVisible: bar.barVisible
            miniPlayer: playing.hasTrack
            collapsed: bar.collapsed
            searchSelected: barState.searchSelected
            searchLabel: L10n.tr.search
            userName: barState.controller.userName
            avatarUrl: barState.controller.avatarUrl
            onTapped: index => barState.tap(index)
            onSearchTapped: barState.tapSearch()
            onExpandRequested: bar.expandRequested()
        }
    }
    Component {
        id: stripView
        StripBarView {
            items: bar.items
            selectedIndex: barState.selectedIndex
            selectedItem: barState.selectedItem
            theme: navTheme
            bottomPadding: bar.bottomPadding
            sideInset: bar.sideInset
            barVisible: bar.barVisible
            miniPlayer: playing.hasTrack
            userName: barState.controller.userName
            avatarUrl: barState.controller.avatarUrl
            onTapped: index => barState.tap(index)
        }
    }

    BottomNavSheet {
        id: hubSheet
        parent: bar.Window.window ? bar.Window.window.contentItem : bar
        theme: navTheme
        barStyle: barState.controller.style
        barHeight: barState.heightValue
        deviceBottomInset: bar.bottomPadding
        onClosed: barState.controller.hubOpen = false
        BottomNavHub {
            controller: barState.controller
            theme: navTheme
            onAccountRequested: { hubSheet.close(); AppDialogs.showAccountMenu() }
            onFriendsRequested: { hubSheet.close(); AppDialogs.requestPanel("friends") }
            onMessagesRequested: { hubSheet.close(); AppDialogs.showServerMessages() }
            onSettingsRequested: { hubSheet.close(); AppDialogs.requestPanel("settings") }
            onTileChosen: tile => {
                hubSheet.close()
                if (tile.isTab && tile.name === "libraries")
                    bar.openLibraries()
                else if (tile.isTab)
                    AppRouter.navigateTopLevel(tile.route)
                else if (tile.name === "quickConnect")
                    AppDialogs.showQuickConnectCode()
                else
                    AppDialogs.requestPanel(tile.name === "saved" ? "downloads" : tile.name)
            }
        }
    }
    BottomNavSheet {
        id: librariesSheet
        parent: bar.Window.window ? bar.Window.window.contentItem : bar
        theme: navTheme
        barStyle: barState.controller.style
        barHeight: barState.heightValue
        deviceBottomInset: bar.bottomPadding
        BottomNavLibrariesSheet {
            libraries: barState.controller.navLibraries
            theme: navTheme
            onLibraryChosen: library => {
                librariesSheet.close()
                AppRouter.navigateTopLevel(library.route)
            }
        }
    }
}
