import QtQuick
import QtTest
import TarvoTV

// The book library's scope filter driven by keys and the pointer: Left and
// Right choose the scope beside and are kept at the ends, the focus never
// leaves the filter sideways, Up and Down are the screen's.
Item {
    id: root
    width: 800
    height: 200
    property var chosen: []
    property var vertical: []
    property var passedOn: []
    property bool verticalAnswer: true
    readonly property var four: [
        { name: "all", label: "All" }, { name: "books", label: "Books" },
        { name: "audiobooks", label: "Audiobooks" }, { name: "comics", label: "Comics" }
    ]

    FocusScope {
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => { root.passedOn = root.passedOn.concat([event.key]) }
        BookScopeFilter {
            id: filter
            x: 190
            y: 80
            width: 420
            height: 34
            scopes: root.four
            selected: 0
            // The screen's model answers where a key moves: the scope beside, or -1 past an end.
            stepAction: delta => {
                const to = filter.selected + delta
                return filter.selected >= 0 && to >= 0 && to < filter.count ? to : -1
            }
            chooseAction: index => {
                root.chosen = root.chosen.concat([index])
                filter.selected = index
            }
            verticalKey: up => { root.vertical = root.vertical.concat([up]); return root.verticalAnswer }
        }
    }

    TestCase {
        name: "BookScopeFilter"
        when: windowShown

        function init() {
            filter.scopes = root.four
            filter.selected = 0
            filter.forceActiveFocus()
            tryVerify(() => filter.activeFocus)
            root.chosen = []
            root.vertical = []
            root.passedOn = []
            root.verticalAnswer = true
        }

        function test_leftAndRightStopAtTheEnds() {
            keyClick(Qt.Key_Left)
            compare(root.chosen, [])
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Right)
            compare(root.chosen, [1, 2, 3])
            compare(filter.selected, 3)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Left)
            compare(root.chosen, [1, 2, 3, 2])
            // Consumed at the ends too: the focus stays on the filter.
            compare(root.passedOn, [])
            verify(filter.activeFocus)
        }

        function test_theIndicatorFollowsTheScope() {
            const indicator = findChild(filter, "bookScopeIndicator")
            verify(indicator)
            filter.selected = 2
            tryCompare(indicator, "x", 2 * filter.width / 4)
            compare(indicator.width, filter.width / 4)
        }

        function test_oneScopeFillsTheTrackAndKeysDoNothing() {
            filter.scopes = [root.four[1]]
            filter.selected = 0
            const indicator = findChild(filter, "bookScopeIndicator")
            compare(indicator.width, filter.width)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Right)
            compare(root.chosen, [])
            compare(root.passedOn, [])
        }

        function test_aScopeOutsideTheListMovesNowhere() {
            filter.selected = -1
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Left)
            compare(root.chosen, [])
            compare(findChild(filter, "bookScopeIndicator").x, 0)
        }

        function test_upAndDownAskTheScreen_data() {
            return [
                { tag: "up moved", key: Qt.Key_Up, answer: true, up: true, passed: [] },
                { tag: "down moved", key: Qt.Key_Down, answer: true, up: false, passed: [] },
                { tag: "up not moved", key: Qt.Key_Up, answer: false, up: true, passed: [Qt.Key_Up] },
                { tag: "down not moved", key: Qt.Key_Down, answer: false, up: false, passed: [Qt.Key_Down] },
            ]
        }
        function test_upAndDownAskTheScreen(data) {
            root.verticalAnswer = data.answer
            keyClick(data.key)
            compare(root.vertical, [data.up])
            compare(root.passedOn, data.passed)
            compare(root.chosen, [])
        }

        function test_aClickChoosesItsSegment() {
            mouseClick(filter, filter.width * 3 / 4 + 10, filter.height / 2)
            compare(root.chosen, [3])
        }
    }
}
