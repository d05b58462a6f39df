import QtQuick
import QtQuick.Controls
import TarvoTV

// A page stack that follows a list of router entries (pages or shells). Items
// that stay at the same place are kept; the rest are popped and the new ones
// pushed. A page arriving on top fades in as it grows to its size, one
// leaving fades out as it shrinks, at the user's page transition speed; the
// page under them stays still (under the Apple phone look pages slide in and
// out instead). Full-screen pages, and every page while the transitions are
// off, come and go without a transition.
StackView {
    id: stack

    property var entries: []
    property bool ready: false

    readonly property PageTransitionStyle look: PageTransitionStyle {}
    pushEnter: look.slides ? slideInFromEnd : arriving
    replaceEnter: look.slides ? slideInFromEnd : arriving
    pushExit: look.slides ? slideOutToStart : resting
    replaceExit: look.slides ? slideOutToStart : resting
    popEnter: look.slides ? slideInFromStart : resting
    popExit: look.slides ? slideOutToEnd : leaving
    // A transition that another cuts short leaves its page where it was at
    // that moment: an arriving page starts from nothing, a page that stays
    // under the one on top is shown whole.
    Transition {
        id: arriving
        SequentialAnimation {
            PropertyAction { property: "opacity"; value: 0 }
            PauseAnimation { duration: stack.look.enterDelay }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.look.enterDuration; easing.type: stack.look.enterCurve }
        }
        SequentialAnimation {
            PropertyAction { property: "scale"; value: stack.look.startScale }
            PauseAnimation { duration: stack.look.enterDelay }
            NumberAnimation { property: "scale"; from: stack.look.startScale; to: 1; duration: stack.look.enterDuration; easing.type: stack.look.enterCurve }
        }
        PauseAnimation { duration: stack.look.duration }
    }
    // From where the page is: whole, or as far as its own arrival came.
    Transition {
        id: leaving
        SequentialAnimation {
            PauseAnimation { duration: stack.look.leaveDelay }
            NumberAnimation { property: "opacity"; to: 0; duration: stack.look.leaveDuration; easing.type: stack.look.leaveCurve }
        }
        SequentialAnimation {
            PauseAnimation { duration: stack.look.leaveDelay }
            NumberAnimation { property: "scale"; to: stack.look.startScale; duration: stack.look.leaveDuration; easing.type: stack.look.leaveCurve }
        }
        PauseAnimation { duration: stack.look.duration }
    }
    // Shown whole and still until the page over it has arrived or left.
    Transition {
        id: resting
        PropertyAction { property: "opacity"; value: 1 }
        PropertyAction { property: "scale"; value: 1 }
        PauseAnimation { duration: stack.look.duration }
    }
    // The slides: in from the end of the reading direction, out towards its
    // start, and back the other way.
    readonly property real readingSide: mirrored ? -1 : 1
    Transition {
        id: slideInFromEnd
        PropertyAction { property: "opacity"; value: 1 }
        PropertyAction { property: "scale"; value: 1 }
        XAnimator { from: stack.readingSide * stack.width; to: 0; duration: stack.look.duration; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideOutToStart
        PropertyAction { property: "opacity"; value: 1 }
        PropertyAction { property: "scale"; value: 1 }
        XAnimator { from: 0; to: -stack.readingSide * stack.width; duration: stack.look.duration; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideInFromStart
        PropertyAction { property: "opacity"; value: 1 }
        PropertyAction { property: "scale"; value: 1 }
        XAnimator { from: -stack.readingSide * stack.width; to: 0; duration: stack.look.duration; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideOutToEnd
        PropertyAction { property: "opacity"; value: 1 }
        PropertyAction { property: "scale"; value: 1 }
        XAnimator { from: 0; to: stack.readingSide * stack.width; duration: stack.look.duration; easing.type: Easing.OutCubic }
    }

    // A click on a page that is still arriving reaches it. (The transitions
    // grow and shrink the pages' pictures: meanwhile a page takes the
    // pointer where it comes to rest.)
    PageStackPointer { stack: stack }

    onEntriesChanged: sync()
    Component.onCompleted: { ready = true; sync() }

    // The focus belongs to the page on top. A page that is leaving or
    // covered can still take it (from a timer or a late answer of its own):
    // once that page is gone the focus rests on the stack itself, and while
    // it is hidden the keys go to a page nobody sees. Either way it goes to
    // the page on top, as soon as the focus moves or a transition ends. A
    // page whose screen never held the focus leaves it on the page's own
    // holder, where no key does anything: there the screen takes it.
    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: Qt.callLater(keepFocusOnTop)
    onBusyChanged: {
        if (busy)
            return
        showTopWhole()
        Qt.callLater(keepFocusOnTop)
    }
    // The page on top at rest is whole and in its place, also where a
    // transition was cut short by a change without one.
    function showTopWhole() {
        const top = currentItem
        if (!top)
            return
        top.opacity = 1
        top.scale = 1
        top.x = 0
    }
    function keepFocusOnTop() {
        const top = currentItem
        const focused = Window.activeFocusItem
        if (!top || !top.visible || !focused)
            return
        for (let item = focused; item; item = item.parent) {
            if (item === top) {
                const screen = top.content
                if (screen && !isInside(focused, screen))
                    screen.forceActiveFocus()
                return
            }
            if (item === stack) {
                if (focused === stack || !focused.visible)
                    (top.content ? top.content : top).forceActiveFocus()
                return
            }
        }
    }
    function isInside(item, ancestor) {
        for (let p = item; p; p = p.parent)
            if (p === ancestor)
                return true
        return false
    }

    function entryAt(list, i) { return list ? list[i] : null }
    function countOf(list) { return list ? list.length : 0 }

    function hostFor(entry) {
        // By address: the shell host holds a PageStack itself.
        return entry.isShell ? Qt.resolvedUrl("ShellHost.qml") : pageHostComponent
    }

    function sync() {
        if (!ready)
            return
        const list = entries
        const count = countOf(list)
        let keep = 0
        while (keep < depth && keep < count) {
            const item = get(keep, StackView.DontLoad)
            if (!item || item.entry !== entryAt(list, keep))
                break
            keep++
        }
        if (keep === depth && keep === count)
            return

        const outgoing = depth > 0 ? get(depth - 1, StackView.DontLoad) : null
        const incoming = count > 0 ? entryAt(list, count - 1) : null
        const still = !stack.look.animated || !outgoing || !incoming
                      || (outgoing.entry && outgoing.entry.fullScreen) || incoming.fullScreen
        let fresh = []
        for (let i = keep; i < count; ++i) {
            const entry = entryAt(list, i)
            fresh.push(hostFor(entry))
            fresh.push({ entry: entry })
        }

        if (fresh.length === 0) {
            if (keep === 0)
                clear(StackView.Immediate)
            else
                pop(get(keep - 1, StackView.DontLoad), still ? StackView.Immediate : StackView.PopTransition)
        } else if (keep === depth) {
            push(fresh, still ? StackView.Immediate : StackView.PushTransition)
        } else if (keep === 0) {
            replace(null, fresh, still ? StackView.Immediate : StackView.ReplaceTransition)
        } else {
            pop(get(keep - 1, StackView.DontLoad), StackView.Immediate)
            push(fresh, still ? StackView.Immediate : StackView.PushTransition)
        }
        if (!busy)
            showTopWhole()
    }

    Component {
        id: pageHostComponent
        PageHost {}
    }
}
