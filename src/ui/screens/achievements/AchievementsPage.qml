import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The frame of every achievements and social page in the settings panel: the
// settings app bar with the page's title and actions and a back button (on
// the panel's first page it closes the panel; on TV the back key serves),
// then the body in a focus scope that arrow keys do not leave. While the
// page's `model` loads, a progress indicator shows instead of the body; when
// `failed` (the result the page needs is missing) the retry panel does.
// It carries the shared actions: open a page by key, confirm, choose, say,
// report a write, close, replace, and open an item outside the panel.
CleanSettingsTypography {
    id: page

    property string title
    property var host: null
    property string section
    // The page's model (an AchievementsPageModel); its loading flag, retry,
    // notices and failed writes are the frame's.
    property var model: null
    property bool failed: false
    property string failedText: L10n.tr.achievementsLoadFailed
    // Takes the first focus once the page shows, else the first control that can.
    property Item initialItem: null
    readonly property bool tv: FocusEnvironment.isTV
    readonly property bool loading: model !== null && model.loading
    // The bottom inset of the pages' scrolling lists.
    readonly property real listBottomPadding: tv ? 96 : 24
    readonly property alias body: bodyScope
    readonly property alias retryPanel: retry
    default property alias content: contentHolder.data
    property alias actions: bar.actions

    // Opens the page of `key` (AchievementsPages) with `properties` on the
    // same navigator; the page, or null for a key not in the table.
    function open(key, properties) {
        const component = pages.component(key)
        if (!component || !host)
            return null
        const props = Object.assign({}, properties || {})
        props.host = host
        return host.pushSettingsScreen(component, props)
    }
    // `done(true)` only when the user chose Confirm.
    function confirm(title, text, done) {
        confirmDialog.title = title
        confirmDialog.message = text
        confirmDialog.answer = done
        confirmDialog.open()
    }
    // options: [{label, value}]; `done(value)`, or `done(null)` for Cancel.
    function choose(title, options, done) {
        chooseDialog.title = title
        chooseDialog.options = options
        chooseDialog.answer = done
        chooseDialog.open()
    }
    function say(text) {
        SnackBarQueue.show(text, 4000)
    }
    // True when the write succeeded; otherwise says its failure.
    function reportWrite(ok, message) {
        if (ok)
            return true
        say(message && message.length > 0 ? message : L10n.tr.friendsActionFailed)
        return false
    }
    // Back one page; on the panel's first page the panel closes.
    function closeScreen() {
        if (host)
            host.popScreen()
    }
    // Closes this page and opens the page of `key` in its place.
    function replaceWith(key, properties) {
        const component = pages.component(key)
        const navigator = host
        if (!navigator)
            return null
        navigator.popScreen()
        if (!component)
            return null
        const props = Object.assign({}, properties || {})
        props.host = navigator
        return navigator.pushSettingsScreen(component, props)
    }
    // Leaves the settings panel and opens the item's page.
    function openItem(itemId) {
        if (host && typeof host.closePanel === "function")
            host.closePanel()
        AppRouter.navigateTopLevel(Destinations.item(itemId))
    }

    AchievementsPages { id: pages }

    FocusTraversal.fallback: bar.leadingButton
    FocusTraversal.onFallbackRequested: {
        bar.revealLeading = true
        bar.leadingButton.forceActiveFocus()
    }

    Connections {
        target: page.model
        ignoreUnknownSignals: true
        function onNoticeRequested(text) { page.say(text) }
        function onWriteFailed(message) { page.reportWrite(false, message) }
    }

    function isInside(item, ancestor) {
        for (let p = item; p; p = p.parent) {
            if (p === ancestor)
                return true
        }
        return false
    }
    // The keys go into the body once it shows: the initial item, else the
    // body's first control (not the bar's back button) unless a control of
    // the body already has them.
    function placeFirstFocus(returning) {
        firstFocus.returning = !!returning
        firstFocus.attempt = 0
        firstFocus.restart()
    }
    onLoadingChanged: if (!loading) placeFirstFocus(false)
    Component.onCompleted: placeFirstFocus(false)
    // The page on top again (its push ended, or the page above it closed):
    // the keys stay in the body, or go back to the control that last had
    // them there.
    StackView.onActivated: {
        placeFirstFocus(activatedBefore)
        activatedBefore = true
    }
    property bool activatedBefore: false
    property Item lastBodyFocus: null
    Connections {
        target: page.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() {
            const f = page.Window.activeFocusItem
            if (f && f !== bodyScope && f !== contentHolder && page.isInside(f, bodyScope))
                page.lastBodyFocus = f
        }
    }

    Timer {
        id: firstFocus
        property int attempt: 0
        property bool returning: false
        interval: 16
        onTriggered: {
            const focused = page.Window.activeFocusItem
            // Never from a dialog of the page.
            if (confirmDialog.visible || chooseDialog.visible)
                return
            // Only the page on top of the panel's pages: one under it or
            // still sliding in waits for its activation.
            const onTop = page.StackView.view === null || page.StackView.status === StackView.Active
            if (onTop && page.visible && !page.loading) {
                const inBody = focused && focused !== bodyScope && focused !== contentHolder && page.isInside(focused, bodyScope)
                if (inBody && (returning || !(page.initialItem && page.initialItem.visible)))
                    return
                // Still on the page before, or on a dialog: wait for it.
                if (focused && !page.isInside(focused, page)) {
                    if (++attempt < 40)
                        restart()
                    return
                }
                const before = page.lastBodyFocus
                let target = returning && before && before.visible && page.isInside(before, bodyScope) ? before
                           : page.initialItem && page.initialItem.visible ? page.initialItem : null
                if (!target) {
                    const next = bodyScope.nextItemInFocusChain(true)
                    target = next && page.isInside(next, bodyScope) ? next : null
                }
                if (target) {
                    target.forceActiveFocus()
                    return
                }
            }
            if (++attempt < 40)
                restart()
        }
    }

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: bar
            width: parent.width
            title: page.title
            leadingName: L10n.tr.back
            onLeadingPressed: page.closeScreen()
        }

        FocusScope {
            id: bodyScope
            objectName: "achievementsScope"
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            focus: true
            FocusTraversal.scope: true

            BusyIndicator {
                objectName: "achievementsLoading"
                anchors.centerIn: parent
                visible: page.loading
                running: visible
            }
            AchievementsRetryPanel {
                id: retry
                objectName: "achievementsRetryPanel"
                anchors.fill: parent
                visible: !page.loading && page.failed
                message: page.failedText
                onRetry: if (page.model) page.model.retry()
            }
            FocusScope {
                id: contentHolder
                anchors.fill: parent
                visible: !page.loading && !page.failed
                focus: visible
            }
        }
    }

    SettingsConfirmDialog {
        id: confirmDialog
        objectName: "achievementsConfirmDialog"
        property var answer: null
        property bool yes: false
        confirmLabel: L10n.tr.confirm
        destructive: false
        onAboutToShow: yes = false
        onConfirmed: yes = true
        onClosed: {
            const done = answer
            answer = null
            if (typeof done === "function")
                done(yes)
        }
    }
    AchievementsChooseDialog {
        id: chooseDialog
        objectName: "achievementsChooseDialog"
        property var answer: null
        onChosen: value => {
            const done = answer
            answer = null
            if (typeof done === "function")
                done(value)
        }
    }
}
