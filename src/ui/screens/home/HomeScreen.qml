import QtQuick
import TarvoTV
import TarvoTV.Design

// "/home": the rows of the session's home view model under the media bar,
// in the navigation frame, over the selected item's backdrop. Sizes, focus
// targets and everything the keys decide come from the screen's model; the
// view only lays out and moves focus where the model says.
FocusScope {
    id: page
    objectName: "homeScreen"
    property RoutePage route
    readonly property alias homeModel: screenModel
    readonly property alias rowsList: rowList
    focus: true

    HomeScreenModel {
        id: screenModel
        route: page.route
        listLayout.viewportWidth: page.width > 0 ? page.width : 1280
        listLayout.viewportHeight: page.height > 0 ? page.height : 720
        listLayout.devicePixelRatio: Screen.devicePixelRatio
    }

    // Home's own placements leave the focus where a dialog over the window
    // (it sits in its overlay), an overlay sheet (the remote control, the
    // play-to sheet) or the item menu holds it.
    Binding {
        target: screenModel.placement
        property: "focusInDialog"
        value: menuLayer.visible || OverlaySheetController.hasOpenSheet || PopupLookup.holdsFocus(page.Window.activeFocusItem)
    }

    HomeRefreshListener {
        onRefreshRequested: screenModel.refreshRequested()
    }

    // The keys coming back to home itself and to nothing on it (the control
    // that led away went with its sheet) while the user steers by keys:
    // home places them, with their frame.
    onActiveFocusChanged: if (activeFocus) Qt.callLater(() => {
        if (page.Window.activeFocusItem === page && InputModeTracker.keyboardMode && !NavigationChrome.toolbarFocused
                && !NavigationChrome.sidebarFocused)
            screenModel.placement.repairFocus()
    })
    // A key pressed while focus is nowhere on home only brings focus back.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back || event.key === Qt.Key_Backspace)
            return
        if (!rowList.contentHasFocus() && !NavigationChrome.toolbarFocused && !NavigationChrome.sidebarFocused) {
            screenModel.placement.repairFocus()
            event.accepted = true
        }
    }

    // ---- backdrop and scrim ------------------------------------------------------------------
    Rectangle { anchors.fill: parent; color: Theme.colors.background }
    // Blurred as the browsing blur setting asks (decoded smaller then).
    FullscreenBackdrop {
        objectName: "homeBackdrop"
        anchors.fill: parent
        source: screenModel.backdrop.enabled ? screenModel.backdrop.url : ""
        decodeWidth: screenModel.backdrop.decodeWidth
        blurSigma: screenModel.backdrop.blur > 0 ? Theme.decorativeSigma(screenModel.backdrop.blur) : 0
    }
    Rectangle {
        objectName: "homeScrim"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.withOpacity(Theme.colors.scrim, 0.8) }
            GradientStop { position: 0.3; color: Theme.withOpacity(Theme.colors.scrim, 0.4) }
            GradientStop { position: 1.0; color: Theme.withOpacity(Theme.colors.scrim, 0.8) }
        }
    }

    NavigationLayout {
        id: frame
        anchors.fill: parent
        route: page.route
        currentRoute: "/home"
        showBackButton: false

        Item {
            id: content
            anchors.fill: parent

            NavbarContentHook {
                onFocusContentRequested: screenModel.placement.enterFromNavbar()
            }
            HomeRowList {
                id: rowList
                anchors.fill: parent
                homeModel: screenModel
                route: page.route
                frame: frame
                onContextRequested: (row, index) => page.openContextMenu(row, index)
            }
        }
    }

    // The seasonal effect over the whole page, above the rows; it takes no
    // input or focus.
    SeasonalEffectsHost {
        objectName: "seasonalEffectsHost"
        anchors.fill: parent
    }

    // The item context menu of a card; focus goes back to the card when it closes.
    property var contextItem: ({})
    property Item contextReturn: null
    function openContextMenu(row, index) {
        const item = screenModel.contextItem(row, index)
        if (!item.id)
            return
        contextReturn = page.Window.activeFocusItem
        contextItem = item
        menuLayer.visible = true
        menu.forceActiveFocus()
    }
    function closeContextMenu() {
        menuLayer.visible = false
        if (contextReturn)
            contextReturn.forceActiveFocus()
    }
    Rectangle {
        id: menuLayer
        objectName: "homeContextMenu"
        anchors.fill: parent
        visible: false
        color: Theme.withOpacity(Theme.colors.scrim, 0.6)
        TapHandler { onTapped: page.closeContextMenu() }
        ItemContextMenu {
            id: menu
            anchors.centerIn: parent
            height: implicitHeight
            item: page.contextItem
            onCloseRequested: page.closeContextMenu()
        }
        BackInterceptor {
            stage: BackInterceptor.Inline
            enabled: menuLayer.visible
            onBackRequested: event => { page.closeContextMenu(); event.accepted = true }
        }
    }
}
