import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The settings panel as the page of the route "/settings": the panel and the
// settings screens opened from it share this page's own stack; back walks
// back through them before it leaves the page.
FocusScope {
    id: root
    objectName: "settingsSidePanelPage"

    property var route: null

    function pushSettingsScreen(component, properties) {
        const window = root.Window.window
        const remembered = window ? window.activeFocusItem : null
        const page = navigator.push(component, properties || {})
        if (page) {
            page.StackView.removed.connect(() => {
                if (remembered && remembered.visible && root.keysInStack())
                    remembered.forceActiveFocus()
            })
            Qt.callLater(() => { if (page.visible) page.forceActiveFocus() })
        }
        return page
    }
    // Whether the keys are still in this page (or nowhere): a screen whose
    // removal ends after the page went under another one (its slide out
    // still running) gives them back only then, not to this hidden page.
    function keysInStack() {
        const window = root.Window.window
        const focused = window ? window.activeFocusItem : null
        return !focused || focused === window.contentItem || root.activeFocus
    }
    function openSection(section, title) { return screens.open(section, title, "") }
    function openSectionAt(section, title, row) { return screens.open(section, title, row) }
    function popScreen() {
        if (navigator.depth > 1)
            navigator.pop()
        else
            closePanel()
    }
    function popToFirst() {
        while (navigator.depth > 1)
            navigator.pop(StackView.Immediate)
    }
    function closePanel() {
        // `canPop` is a property of the router (it hides the method).
        if (AppRouter.canPop)
            AppRouter.pop()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    SettingsScreens {
        id: screens
        host: root
    }

    BackInterceptor {
        stage: BackInterceptor.Inline
        enabled: navigator.depth > 1
        onBackRequested: event => { navigator.pop(); event.accepted = true }
    }

    StackView {
        id: navigator
        anchors.fill: parent
        focus: true
        initialItem: Component {
            SettingsPanelPage { host: root }
        }
    }
}
