import QtQuick
import TarvoTV

// Gives a detail page's first control the focus once the page is built,
// after the event that built it. A dialog or picker that holds the focus
// then keeps it; once it has gone, the control takes the focus unless the
// focus came back into the page (a dialog gives it back to its opener), so
// a picker left open on the page before, going with that page, leaves no
// page without focus.
Item {
    id: entry
    // The control that takes the focus.
    property Item target: null
    // The page's content: the focus already in it stays where it is.
    property Item page: null
    // False while the page's route is not the one shown: it takes nothing.
    property bool active: true
    property bool pending: true
    visible: false

    function inPage(item) {
        for (let node = item; node; node = node.parent) {
            if (node === entry.page)
                return true
        }
        return false
    }
    function attempt(first) {
        if (!entry.pending)
            return
        if (!entry.active || !entry.target) {
            entry.pending = false
            return
        }
        const focused = entry.Window.activeFocusItem
        if (PopupLookup.holdsFocus(focused))
            return
        entry.pending = false
        if (first || !entry.inPage(focused))
            entry.target.forceActiveFocus()
    }
    Connections {
        target: entry.Window.window
        enabled: entry.pending
        function onActiveFocusItemChanged() { Qt.callLater(entry.attempt, false) }
    }
    Component.onCompleted: Qt.callLater(entry.attempt, true)
}
