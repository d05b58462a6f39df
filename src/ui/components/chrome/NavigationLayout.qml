import QtQuick
import TarvoTV
import TarvoTV.Design

// The frame a main page places its content in: the top toolbar, the left
// sidebar or the bottom bar by the navbar position, stacked over the page,
// with a floating back button where the chrome offers none.
//   NavigationLayout { route: page.route; currentRoute: "/search"; MyContent { } }
FocusScope {
    id: layout
    property var route: null
    property string currentRoute: route ? route.path : AppRouter.path
    property bool showBackButton: true
    property bool showNavigation: true
    // A bar the page hides (showNavigation off) still takes focus, to come
    // back with it as the page decides; otherwise a hidden bar is left alone.
    property bool hiddenBarTakesFocus: false
    readonly property bool barTakesFocus: !immersiveHidden && (showNavigation || hiddenBarTakesFocus)
    property bool fixedToolbar: false
    default property alias content: contentHolder.data
    readonly property int arrangement: layoutState.arrangement
    readonly property bool pageActive: route ? route.active : true
    readonly property alias contentItem: contentHolder
    readonly property bool isTV: NavigationChrome.isTV
    readonly property bool immersiveHidden: isTV && NavigationChrome.trailerImmersive
    readonly property real toolbarHeight: toolbarLoader.item ? toolbarLoader.item.height : 0
    // How much of the content's top the toolbar lies over (its transparent
    // band around the pill included), in the content's own coordinates: 0
    // while the toolbar is faded or slid out of sight, and in the other
    // arrangements. A page that scrolls clips its scrolled content there.
    readonly property real contentCoveredTop: toolbarLoader.item && toolbarLoader.opacity > 0
        ? Math.max(0, toolbarLoader.y + toolbarHeight - contentHolder.anchors.topMargin) : 0

    NavigationLayoutState { id: layoutState }
    // The system keyboard covering the bottom slides the bottom bar away.
    Connections {
        target: Qt.inputMethod
        function onKeyboardRectangleChanged() { layoutState.setBottomInset(Qt.inputMethod.keyboardRectangle.height) }
    }
    onCurrentRouteChanged: layoutState.expandBottomBar()
    onPageActiveChanged: if (pageActive) layoutState.expandBottomBar()

    // Pages report their main vertical scroller here (TV toolbar hiding and
    // the split bar's collapse).
    function reportScroll(flickable) {
        if (!flickable)
            return
        layoutState.reportScrollOffset(flickable.contentY - flickable.originY)
        layoutState.bottomScrolled(flickable.contentY - flickable.originY, 0,
                                   Math.max(0, flickable.contentHeight - flickable.height), flickable.verticalVelocity / 60)
    }
    function reportUserScrolling(scrolling) { layoutState.setUserScrolling(scrolling) }
    function setBottomInset(inset) { layoutState.setBottomInset(inset) }
    function openBottomHub() { if (bottomLoader.item) bottomLoader.item.openHub() }

    FocusScope {
        id: contentHolder
        objectName: "NavigationContent"
        anchors.fill: parent
        // The toolbar's music bar, shown while a track is current, takes its
        // own room above the page: it never lies over a title or a button.
        anchors.topMargin: toolbarLoader.item && layout.showNavigation && !layout.immersiveHidden
                           ? toolbarLoader.item.navState.musicBarExtraHeight : 0
        anchors.bottomMargin: layout.arrangement === NavigationLayoutState.ToolbarArrangement
                              || layout.arrangement === NavigationLayoutState.SidebarArrangement ? downloadStrip.shownHeight : 0
        focus: true
        FocusTraversal.skip: true
        BottomNavInset.scope: layout.arrangement === NavigationLayoutState.BottomBarArrangement
        BottomNavInset.value: bottomLoader.item ? bottomLoader.item.heightValue : 0
    }

    Loader {
        id: toolbarLoader
        active: layout.arrangement === NavigationLayoutState.ToolbarArrangement
        width: parent.width
        readonly property bool hides: layout.isTV && !layout.fixedToolbar
        readonly property real hidden: !layout.showNavigation ? height
            : !hides || NavigationChrome.toolbarFocused ? 0 : Math.min(height, layoutState.toolbarOffset)
        y: -hidden
        opacity: layout.showNavigation && !layout.immersiveHidden ? 1 : 0
        // A toolbar scrolled out of sight still takes focus, and comes back
        // with it; only a faded one is left alone. (Its hidden amount follows
        // its focus, so it must not decide whether the toolbar takes focus.)
        enabled: layout.barTakesFocus
        Behavior on opacity { NumberAnimation { duration: 200 } }
        sourceComponent: TopToolbar {
            width: layout.width
            currentRoute: layout.currentRoute
            showBackButton: layout.showBackButton
            contentItem: contentHolder
            pageActive: layout.pageActive
        }
    }

    Loader {
        id: sidebarLoader
        active: layout.arrangement === NavigationLayoutState.SidebarArrangement
        // At the start side: the right one in a right-to-left layout.
        x: layout.LayoutMirroring.enabled ? parent.width - width : 0
        height: parent.height
        opacity: layout.showNavigation && !layout.immersiveHidden ? 1 : 0
        enabled: layout.barTakesFocus
        Behavior on opacity { NumberAnimation { duration: 200 } }
        sourceComponent: LeftSidebar {
            height: layout.height
            currentRoute: layout.currentRoute
            contentItem: contentHolder
            pageActive: layout.pageActive
        }
    }

    Loader {
        id: bottomLoader
        active: layout.arrangement === NavigationLayoutState.BottomBarArrangement
        width: parent.width
        anchors.bottom: parent.bottom
        anchors.bottomMargin: layoutState.keyboardVisible ? -1.2 * height : 0
        enabled: !layoutState.keyboardVisible
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        sourceComponent: BottomNavbar {
            width: layout.width
            currentRoute: layout.currentRoute
            barVisible: layout.showNavigation
            collapsed: layoutState.bottomBarCollapsed
            onExpandRequested: layoutState.expandBottomBar()
        }
    }

    // The current download, under the content (above the bottom bar).
    DownloadProgressBar {
        id: downloadStrip
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: sidebarLoader.active && sidebarLoader.item ? sidebarLoader.item.width : 0
        anchors.bottom: bottomLoader.active && bottomLoader.item ? bottomLoader.top : parent.bottom
        visible: shown && layout.showNavigation
    }

    // The floating back button where the chrome offers none (built only then).
    Loader {
        active: layout.showBackButton && !layout.isTV
            && (layout.arrangement === NavigationLayoutState.BottomBarArrangement
                || layout.arrangement === NavigationLayoutState.SidebarArrangement
                || !layout.showNavigation)
        readonly property real inset: layout.arrangement === NavigationLayoutState.SidebarArrangement ? 88 : 16
        x: layout.LayoutMirroring.enabled ? parent.width - width - inset : inset
        y: 16
        sourceComponent: FloatingBackButton {
            color: Theme.transparentNavbarSurface ? "transparent" : (toolbarLoader.item ? toolbarLoader.item.navState.surfaceColor
                   : sidebarLoader.item ? sidebarLoader.item.navState.surfaceColor : Qt.rgba(0.3, 0.3, 0.3, 0.5))
        }
    }
}
