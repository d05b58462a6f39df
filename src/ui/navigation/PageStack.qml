import QtQuick
import QtQuick.Controls
import TarvoTV

// A page stack that follows a list of router entries (pages or shells). Items
// that stay at the same place are kept; the rest are popped and the new ones
// pushed. Full-screen pages come and go without a transition.
StackView {
    id: stack

    property var entries: []
    property bool ready: false

    // A click on a page that is still sliding in reaches it. (The slides
    // move the pages' pictures: meanwhile a page takes the pointer where it
    // comes to rest.)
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
    onBusyChanged: if (!busy) Qt.callLater(keepFocusOnTop)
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
        const still = !outgoing || !incoming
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
    }

    Component {
        id: pageHostComponent
        PageHost {}
    }
}
