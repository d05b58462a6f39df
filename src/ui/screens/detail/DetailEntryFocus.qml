import QtQuick
import TarvoTV

// Gives a detail page's first control the focus once the page is built,
// after the event that built it. A dialog or picker that holds the focus
// then keeps it; once it has gone, the control takes the focus unless the
// focus came back into the page (a dialog gives it back to its opener), so
// a picker left open on the page before, going with that page, leaves no
// page without focus. A page built before its route is shown (a pushed
// page) waits for the route: its showing is the page's first moment. A
// control built after the page (an action row whose buttons come with the
// item's answers) takes the focus when it comes only while no control holds
// it yet (it rests on a scope around the page, where a key would otherwise
// pick whatever lies first on screen).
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
    // The first moment is due: the page built, or its route shown after it
    // was built; until it has been, later changes wait for it.
    property bool firstDue: true
    // `moment`: "built" (the page was just built, shown: the control takes
    // the focus wherever it is, a dialog or picker aside), or "shown" (the
    // route was shown after the page was built) and "later" (the control
    // came, or the focus moved): then it takes the focus only while no
    // control holds it, or when a dialog that held it gave it away outside
    // the page.
    function decide(moment) {
        if (!entry.pending || !entry.active || !entry.target)
            return
        const focused = entry.Window.activeFocusItem
        if (PopupLookup.holdsFocus(focused)) {
            entry.popupSeen = true
            return
        }
        entry.pending = false
        const take = moment === "built" ? true
                   : entry.aroundPage(focused) || (entry.popupSeen && !entry.inPage(focused))
        if (take)
            entry.target.forceActiveFocus()
    }
    function decideFirst() {
        // Hidden by now: the route's showing decides.
        if (!entry.active) {
            entry.builtWhileHidden = true
            return
        }
        const moment = entry.builtWhileHidden ? "shown" : "built"
        entry.firstDue = false
        entry.decide(moment)
    }
    function decideLater() {
        if (!entry.firstDue)
            entry.decide("later")
    }
    // The page was built, or its first moment came, while its route was not shown.
    property bool builtWhileHidden: false
    onTargetChanged: if (entry.pending) Qt.callLater(entry.decideLater)
    onActiveChanged: if (entry.pending && entry.active && entry.firstDue) Qt.callLater(entry.decideFirst)
    Connections {
        target: entry.Window.window
        enabled: entry.pending
        function onActiveFocusItemChanged() { Qt.callLater(entry.decideLater) }
    }
    Component.onCompleted: {
        entry.builtWhileHidden = !entry.active
        Qt.callLater(entry.decideFirst)
    }
}
