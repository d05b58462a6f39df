import QtQuick

// Brings the focus into a sign-in page once it is shown, when the page
// change left it outside (on the window itself): a few tries, 100 ms apart.
Timer {
    property Item page
    property var target: null
    property int tries: 0

    interval: 100
    repeat: true
    running: page !== null && page.visible && tries < 30
    onTriggered: {
        ++tries
        const window = page.Window.window
        if (!window)
            return
        const focused = window.activeFocusItem
        if (page.activeFocus) {
            tries = 30
            return
        }
        if (focused && focused !== window.contentItem)
            return
        const item = typeof target === "function" ? target() : null
        if (item)
            item.forceActiveFocus()
    }
}
