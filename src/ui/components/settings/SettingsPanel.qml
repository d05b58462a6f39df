import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.TvTextField

// The side panel every settings screen opens in: it slides in from the right
// edge over the current screen, keeps its own page stack and traps focus. A
// back key closes an on-screen keyboard first, then walks back through the
// settings pages, and closes the panel from its first page (once).
Popup {
    id: panel

    property Component firstPage
    property bool wide: false
    property bool dismissing: false
    readonly property bool phoneLayout: FocusEnvironment.isPhone && !FocusEnvironment.isTV
    readonly property real screenWidth: parent ? parent.width : 0
    readonly property alias navigator: navigator
    property Item focusBeforeOpen: null
    // The route page the panel opened over.
    property RoutePage pageBeforeOpen: null
    // What the panel's background blurs under glass looks; by default the
    // window's content below the overlay.
    property Item backdrop: null
    property Item backdropItem: null

    function windowContentBelow() {
        const window = parent ? parent.Window.window : null
        const content = window ? window.contentItem : null
        if (!content)
            return null
        for (let i = 0; i < content.children.length; ++i) {
            const child = content.children[i]
            if (child !== Overlay.overlay && child.visible)
                return child
        }
        return null
    }

    // Opens the panel with its first page; completes its life when closed.
    function openWith(page, isWide, properties) {
        firstPage = page
        wide = !!isWide
        dismissing = false
        const window = parent ? parent.Window.window : null
        focusBeforeOpen = window ? window.activeFocusItem : null
        // The window itself holds the keys while a sheet that led here (the
        // phone's hub) slides out: taking them from it would leave the panel
        // opening with the keys nowhere.
        if (focusBeforeOpen === (window ? window.contentItem : null))
            focusBeforeOpen = null
        pageBeforeOpen = AppRouter.currentPage
        if (focusBeforeOpen)
            focusBeforeOpen.focus = false
        backdropItem = backdrop ? backdrop : windowContentBelow()
        navigator.clear()
        navigator.push(page, properties || {}, StackView.Immediate)
        SettingsTiles.panelOpen = true
        SettingsTiles.activePanel = panel
        open()
    }

    // Pushes a settings page onto the panel's own stack; popping it gives
    // focus back to what had it.
    function pushSettingsScreen(component, properties) {
        const window = parent ? parent.Window.window : null
        const remembered = window ? window.activeFocusItem : null
        const page = navigator.push(component, properties || {})
        if (page) {
            page.StackView.removed.connect(() => {
                if (remembered && remembered.visible && panel.keysInPanel())
                    remembered.forceActiveFocus()
            })
            focusInto(page)
        }
        return page
    }

    // Whether the keys are still in the panel (or nowhere): a page whose
    // removal ends after they went elsewhere (the panel closed, or opened
    // anew) leaves them there.
    function keysInPanel() {
        const window = parent ? parent.Window.window : null
        const focused = window ? window.activeFocusItem : null
        return !focused || focused === window.contentItem || navigator.activeFocus
    }

    // Opens a settings screen by its section id, with the focus on the row
    // whose key is `row` when given.
    function openSection(section, title) { return screens.open(section, title, "") }
    function openSectionAt(section, title, row) { return screens.open(section, title, row) }

    // Back from a settings page: the page before it, or the panel closes.
    function popScreen() {
        if (navigator.depth > 1)
            navigator.pop()
        else
            closePanel()
    }
    // Back to the panel's first page, without animation.
    function popToFirst() {
        while (navigator.depth > 1)
            navigator.pop(StackView.Immediate)
    }
    function closePanel() {
        if (dismissing || !visible)
            return
        dismissing = true
        close()
    }

    function backDismiss() {
        if (TvKeyboardState.closeTopKeyboard())
            return
        if (navigator.depth > 1) {
            navigator.pop()
            return
        }
        if (dismissing || !visible)
            return
        dismissing = true
        DialogBackSuppressor.suppressNextPopRoute()
        close()
    }

    // The page's first focusable element, tried after each frame (up to 16
    // times) for pages that build their content late.
    function focusInto(page) {
        focusTimer.page = page
        focusTimer.attempt = 0
        focusTimer.restart()
    }

    readonly property SettingsScreens screens: SettingsScreens { host: panel }

    // A player that opens while the panel shows (a play link, a remote's
    // command) comes in front: the panel closes over it, and the player
    // takes the keys as it slides out. So does sign-in when the session
    // ended under the panel (the server refused it): the signed-out user's
    // settings and downloads are not left over the user picker.
    Connections {
        target: AppRouter
        enabled: panel.visible
        function onChanged() {
            if (Destinations.isPlayerRoute(AppRouter.path) || Destinations.isSignInRoute(AppRouter.path))
                panel.closePanel()
        }
    }

    // Pickers open over the panel as popups of their own. A modal popup
    // keeps the mouse wheel from every item outside itself, a popup above it
    // included: while one is open the panel lends it the modality (the
    // picker, modal itself, still keeps the pointer from the page) and keeps
    // its dimming.
    property int popupsAbove: 0
    function lendModality(popup) {
        popupsAbove += 1
        popup.closed.connect(() => { panel.popupsAbove = Math.max(0, panel.popupsAbove - 1) })
    }

    parent: Overlay.overlay
    modal: popupsAbove === 0
    dim: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside
    x: screenWidth - width
    y: 0
    width: SettingsTiles.panelWidth(screenWidth, wide, phoneLayout)
    height: parent ? parent.height : 0
    padding: 0

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, panel.wide ? 0.72 : 0.54)
    }
    Overlay.modeless: Rectangle {
        color: Qt.rgba(0, 0, 0, panel.wide ? 0.72 : 0.54)
    }

    enter: Transition {
        NumberAnimation { property: "x"; from: panel.screenWidth; to: panel.screenWidth - panel.width; duration: 220; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 220 }
    }
    exit: Transition {
        NumberAnimation { property: "x"; to: panel.screenWidth; duration: 180; easing.type: Easing.InCubic }
        NumberAnimation { property: "opacity"; to: 0; duration: 180 }
    }

    onOpened: {
        panelBackground.refresh()
        focusInto(navigator.currentItem)
    }
    onClosed: {
        popupsAbove = 0
        SettingsTiles.panelOpen = false
        if (SettingsTiles.activePanel === panel)
            SettingsTiles.activePanel = null
        navigator.clear()
        backdropItem = null
        // Back where the keys were, unless something opened meanwhile (a
        // page the panel led to) has taken them while it slid out.
        const window = parent ? parent.Window.window : null
        const focused = window ? window.activeFocusItem : null
        // A page the panel led to (an item's page, the player) is on top:
        // the keys go to it while they are nowhere, on the control that
        // opened the panel or on the page beneath. Anywhere else on show
        // they stay: the page, the frame it opened in (the administration's
        // drawer) or a popup opened over it placed them, or a key moved them,
        // while the panel slid out.
        const top = AppRouter.currentPage
        if (top && top !== pageBeforeOpen && top.item) {
            const beneath = pageBeforeOpen ? pageBeforeOpen.item : null
            let onBeneath = false
            for (let item = focused; item && beneath && !onBeneath; item = item.parent)
                onBeneath = item === beneath
            if (!focused || focused === window.contentItem || !focused.visible || focused === focusBeforeOpen
                    || onBeneath)
                top.item.forceActiveFocus()
            // The page beneath keeps the control that opened the panel as its
            // scope's focus, so that the keys find it there when the page on
            // top closes (not a bar's scope holding them with no entry).
            if (focusBeforeOpen && onBeneathPage(focusBeforeOpen) && !focusBeforeOpen.activeFocus)
                focusBeforeOpen.focus = true
            return
        }
        if (focusBeforeOpen && focusBeforeOpen.visible && (!focused || focused === window.contentItem))
            focusBeforeOpen.forceActiveFocus()
    }

    function onBeneathPage(item) {
        const beneath = pageBeforeOpen ? pageBeforeOpen.item : null
        for (let node = item; node && beneath; node = node.parent) {
            if (node === beneath)
                return true
        }
        return false
    }

    background: SettingsPanelBackground {
        id: panelBackground
        panel: panel
        backdrop: panel.backdropItem
        radius: SettingsTiles.panelCornerRadius(panel.screenWidth, panel.wide, panel.phoneLayout)
    }

    contentItem: FocusScope {
        objectName: "SettingsPanelTrap"
        focus: true
        // A popup sits on the window's overlay, outside the mirrored page:
        // it mirrors its content itself.
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true

        Keys.onPressed: event => {
            if (DpadKeys.isBackKey(event.key) || DpadKeys.isContextMenuKey(event.key)) {
                if (!event.isAutoRepeat)
                    panel.backDismiss()
                event.accepted = true
            }
        }
        Keys.onReleased: event => {
            if (DpadKeys.isBackKey(event.key) || DpadKeys.isContextMenuKey(event.key))
                event.accepted = true
        }

        StackView {
            id: navigator
            anchors.fill: parent
            focus: true
            pushEnter: Transition {
                NumberAnimation { property: "x"; from: navigator.width; to: 0; duration: 130; easing.type: Easing.OutCubic }
            }
            pushExit: Transition {
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 130 }
            }
            popEnter: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160 }
            }
            popExit: Transition {
                NumberAnimation { property: "x"; from: 0; to: navigator.width; duration: 160; easing.type: Easing.OutCubic }
            }
        }
        // The window's snack bar stands under the panel (a popup above the
        // window's content): while the panel is open it shows here, over
        // the panel's pages. It takes no pointer: taps reach the tiles.
        SnackBarHost {
            z: 10
            hosted: panel.visible
        }
    }

    Timer {
        id: focusTimer
        property Item page: null
        property int attempt: 0
        interval: 16
        onTriggered: {
            if (!page || !page.visible)
                return
            // Only while nothing inside the page has focus, and never from a
            // dialog or sheet opened over it meanwhile (the panel is a popup
            // itself: its own focus is not one of those).
            const focused = page.Window.activeFocusItem
            if (PopupLookup.holdsFocus(focused) && !PopupLookup.focusIsInside(focused, panel))
                return
            for (let f = focused; f && f !== page; f = f.parent) {
                if (f.parent === page)
                    return
            }
            const target = page.nextItemInFocusChain(true)
            let inside = false
            for (let p = target; p; p = p.parent) {
                if (p === page) {
                    inside = true
                    break
                }
            }
            if (inside) {
                target.forceActiveFocus()
                return
            }
            if (++attempt < 16)
                restart()
        }
    }
}
