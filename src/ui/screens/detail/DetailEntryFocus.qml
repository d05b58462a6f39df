import QtQuick
import TarvoTV

// Gives a detail page's first control the focus once the page is built,
// after the event that built it. A dialog or picker that holds the focus
// then keeps it; once it has gone, the control takes the focus unless the
// focus came back into the page (a dialog gives it back to its opener), so
// a picker left open on the page before, going with that page, leaves no
// page without focus. A page built before its route is shown (a pushed
// page) waits for it, and a control built after the page (an action row
// whose buttons come with the item's answers) takes the focus when it
// comes; either only while no control holds the focus yet (it rests on a
// scope around the page, where a key would otherwise pick whatever lies
// first on screen).
Item {
    id: entry
    // The control that takes the focus.
    property Item target: null
    // The page's content: the focus already in it stays where it is.
    property Item page: null
    // False while the page's route is not the one shown: it takes nothing
    // until it is.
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
    // Whether the focus rests around the page: on nothing, or on an item
    // the page lies in (a scope that holds the focus itself).
    function aroundPage(item) {
        if (!item)
            return true
        for (let node = entry.page; node; node = node.parent) {
            if (node === item)
                return true
        }
        return false
    }
    // Whether a dialog or picker held the focus when the control was to take it.
    property bool popupSeen: false
    // `first`: the page was just built, shown, with its control.
    function decide(first) {
        if (!entry.pending || !entry.active || !entry.target)
            return
        const focused = entry.Window.activeFocusItem
        if (PopupLookup.holdsFocus(focused)) {
            entry.popupSeen = true
            return
        }
        entry.pending = false
        if (first || entry.aroundPage(focused) || (entry.popupSeen && !entry.inPage(focused)))
            entry.target.forceActiveFocus()
    }
    onTargetChanged: if (entry.pending) Qt.callLater(entry.decide, false)
    onActiveChanged: if (entry.pending) Qt.callLater(entry.decide, false)
    Connections {
        target: entry.Window.window
        enabled: entry.pending
        function onActiveFocusItemChanged() { Qt.callLater(entry.decide, false) }
    }
    Component.onCompleted: Qt.callLater(entry.decide, true)
}
