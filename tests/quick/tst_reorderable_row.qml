import QtQuick
import QtTest
import TarvoTV

// Three rows of the shared reorderable row dragged by their handles: a drop
// reports the old position and the new one counted before the row is taken
// out; a drop on its own place reports nothing; on the phone a drag starts
// only after a half-second press.
Item {
    id: root
    width: 600
    height: 400
    property var drops: []
    property bool hold: false

    Column {
        id: rows
        width: parent.width
        Repeater {
            model: 3
            delegate: ReorderableRow {
                required property int index
                position: index
                width: rows.width
                holdToDrag: root.hold
                handleName: "row" + index
                onDropped: (from, to) => { root.drops = root.drops.concat([[from, to]]) }
                Rectangle { implicitHeight: 60; width: parent.width; color: "#334" }
            }
        }
    }

    TestCase {
        name: "ReorderableRow"
        when: windowShown

        function init() {
            root.drops = []
            root.hold = false
        }
        function handle(i) { return findChild(rows, "dragHandle row" + i) }
        function drag(i, dy, holdMs) {
            const h = handle(i)
            verify(h)
            // The pointer moves over the window; the row follows it.
            const p = h.mapToItem(root, h.width / 2, h.height / 2)
            mousePress(root, p.x, p.y)
            if (holdMs > 0)
                wait(holdMs)
            for (let step = 1; step <= 10; ++step)
                mouseMove(root, p.x, p.y + dy * step / 10, 10)
            mouseRelease(root, p.x, p.y + dy)
        }

        function test_drops_data() {
            return [
                { tag: "from 0 to after 1", row: 0, dy: 75, expected: [[0, 2]] },
                { tag: "from 0 to the end", row: 0, dy: 150, expected: [[0, 3]] },
                { tag: "from 2 to the top", row: 2, dy: -130, expected: [[2, 0]] },
                { tag: "onto its own place", row: 1, dy: 20, expected: [] },
            ]
        }
        function test_drops(data) {
            drag(data.row, data.dy, 0)
            compare(root.drops, data.expected)
        }

        function test_phoneDragNeedsAHold() {
            root.hold = true
            drag(0, 75, 0)
            compare(root.drops, [])
            drag(0, 75, 600)
            compare(root.drops, [[0, 2]])
        }

        function test_handleIsAGrip() {
            compare(handle(0).Accessible.role, Accessible.Grip)
            compare(handle(0).Accessible.name, "row0")
        }
    }
}
