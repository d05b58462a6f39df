import QtQuick
import TarvoTV
import TarvoTV.Design

// "/item/:itemId": the page every item opens in. The skeleton of the user's
// detail style while the item loads, the blocked notice, the failure with
// Retry, or the layout of the item as the page model chose it (modern,
// minimalist, spotlight, nouveau or classic). Everything it shows comes from
// the page's view model; the page model keeps what the layouts share.
FocusScope {
    id: detailScreen
    objectName: "itemDetailScreen"
    property RoutePage route
    readonly property ItemDetailViewModel vm: detailModel.viewModel
    readonly property alias screenModel: detailModel
    readonly property int pageState: detailModel.pageState
    readonly property bool tv: Theme.isTV
    readonly property bool compact: !tv && (Theme.isPhoneLayout || width < 600)
    // Whether the navigation bar shows: the layout's last report (a scrolled
    // page or a focused tab body hides it); the bar taking the focus, and off
    // TV the pointer at the top (or left, where the bar sits there), show it again.
    property bool navbarVisible: true
    // Album and playlist pages outside compact layouts stand without the bar.
    readonly property bool navbarAllowed: pageState === ItemDetailScreenModel.Ready
                                          && (compact || (itemType !== "MusicAlbum" && itemType !== "Playlist"))
    readonly property string itemType: vm ? vm.itemType : ""
    readonly property bool navbarLeft: layout.item ? layout.item.page.navbarLeft : false
    // The page model has started its load (it does so as it completes).
    property bool completed: false
    Component.onCompleted: completed = true

    focus: true

    ItemDetailScreenModel {
        id: detailModel
        route: detailScreen.route
    }

    // Not under the nouveau layout when its own page colour is opaque and
    // covers all of it: a frame draws one full-window fill less.
    Rectangle {
        anchors.fill: parent
        color: "black"
        visible: !(layout.status === Loader.Ready && detailModel.layoutKind === DetailLayoutKind.Nouveau
                   && Theme.colors.background.a >= 1)
    }

    NavigationLayout {
        id: navigation
        objectName: "itemDetailNavigation"
        anchors.fill: parent
        focus: true
        route: detailScreen.route
        showBackButton: detailScreen.pageState !== ItemDetailScreenModel.Ready || detailScreen.navbarVisible
        showNavigation: detailScreen.navbarAllowed && detailScreen.navbarVisible
        hiddenBarTakesFocus: detailScreen.navbarAllowed

        // Built only for a page still loading once it is complete: the page
        // of an item whose answers are at hand never shows it.
        Loader {
            anchors.fill: parent
            active: detailScreen.completed && detailScreen.pageState === ItemDetailScreenModel.Loading
            sourceComponent: DetailScreenSkeleton {
                objectName: "itemDetailLoading"
                style: detailModel.detailStyle
                uiScale: detailModel.uiScale
            }
        }

        // Built only for a blocked or failed item.
        Loader {
            anchors.fill: parent
            active: detailScreen.pageState === ItemDetailScreenModel.Blocked
                    || detailScreen.pageState === ItemDetailScreenModel.Error
            focus: active
            sourceComponent: DetailStatePage {
                objectName: "itemDetailStatePage"
                focus: true
                blocked: detailScreen.pageState === ItemDetailScreenModel.Blocked
                message: detailScreen.vm ? detailScreen.vm.errorText : ""
                retryAction: () => detailModel.retry()
            }
        }

        Loader {
            id: layout
            anchors.fill: parent
            active: detailScreen.pageState === ItemDetailScreenModel.Ready
            focus: active
            sourceComponent: detailModel.layoutKind === DetailLayoutKind.Modern ? modernLayout
                             : detailModel.layoutKind === DetailLayoutKind.Minimalist ? minimalistLayout
                             : detailModel.layoutKind === DetailLayoutKind.Spotlight ? spotlightLayout
                             : detailModel.layoutKind === DetailLayoutKind.Nouveau ? nouveauLayout
                             : classicLayout
        }
        Component {
            id: minimalistLayout
            MinimalistDetailContent {
                screenModel: detailModel
                viewModel: detailScreen.vm
                compact: detailScreen.compact
                tv: detailScreen.tv
                routeActive: !detailScreen.route || detailScreen.route.active
            }
        }
        Component {
            id: spotlightLayout
            SpotlightDetailContent {
                screenModel: detailModel
                viewModel: detailScreen.vm
                compact: detailScreen.compact
                tv: detailScreen.tv
                routeActive: !detailScreen.route || detailScreen.route.active
            }
        }
        Component {
            id: nouveauLayout
            NouveauDetailContent {
                frame: navigation
                screenModel: detailModel
                viewModel: detailScreen.vm
                compact: detailScreen.compact
                tv: detailScreen.tv
                routeActive: !detailScreen.route || detailScreen.route.active
            }
        }
        Component {
            id: modernLayout
            ModernDetailContent {
                screenModel: detailModel
                navbarAllowed: detailScreen.navbarAllowed
                viewModel: detailScreen.vm
                compact: detailScreen.compact
                tv: detailScreen.tv
                routeActive: !detailScreen.route || detailScreen.route.active
            }
        }
        Component {
            id: classicLayout
            ClassicDetailContent {
                screenModel: detailModel
                viewModel: detailScreen.vm
                compact: detailScreen.compact
                tv: detailScreen.tv
                routeActive: !detailScreen.route || detailScreen.route.active
            }
        }
    }

    // Pointer zones that show a hidden navigation bar again (never on TV).
    MouseArea {
        objectName: "navbarRevealTop"
        width: parent.width
        height: 90
        visible: !detailScreen.tv && !detailScreen.navbarVisible
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        onEntered: detailScreen.revealNavbar()
        onPositionChanged: detailScreen.revealNavbar()
    }
    MouseArea {
        objectName: "navbarRevealLeft"
        width: 80
        height: parent.height
        visible: !detailScreen.tv && !detailScreen.navbarVisible && detailScreen.navbarLeft
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        onEntered: detailScreen.revealNavbar()
        onPositionChanged: detailScreen.revealNavbar()
    }
    function revealNavbar() {
        if (!navbarVisible)
            navbarVisible = true
    }
    Connections {
        target: layout.item ? layout.item.page : null
        ignoreUnknownSignals: true
        function onNavbarReported(visible) { detailScreen.navbarVisible = visible }
    }
    Connections {
        target: NavigationChrome
        enabled: detailScreen.route ? detailScreen.route.active : true
        function onToolbarFocusedChanged() { if (NavigationChrome.toolbarFocused) detailScreen.revealNavbar() }
        function onSidebarFocusedChanged() { if (NavigationChrome.sidebarFocused) detailScreen.revealNavbar() }
    }

    // A request-only title that the library holds: its page replaces this
    // one, once.
    Connections {
        target: detailScreen.vm
        ignoreUnknownSignals: true
        function onRedirectItemIdChanged() {
            const destination = detailModel.takeRedirect()
            if (destination.length > 0)
                Qt.callLater(() => AppRouter.replace(destination))
        }
    }
}
