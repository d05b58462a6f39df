import QtQuick
import QtTest
import TarvoTV

// A music row of fifteen albums driven by keys: the ends hold the focus,
// every card the keys reach is reported once (the screen pages the row from
// those reports), Up and Down go to the screen, Select opens the focused card.
Item {
    id: root
    width: 1280
    height: 400
    property var focusedCards: []
    property var activated: []
    property var vertical: []
    property var passedOn: []
    property bool verticalAnswer: true

    function cards(n) {
        const out = []
        for (let i = 0; i < n; ++i)
            out.push({ key: "a" + i, title: "Album " + i, subtitle: "", imageUrl: "", circular: false })
        return out
    }

    // Keys nothing inside took reach this scope.
    FocusScope {
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => { root.passedOn = root.passedOn.concat([event.key]) }
        MusicItemRow {
            id: row
            width: parent.width
            index: 0
            rowId: "musicalbum_lib"
            title: "Albums"
            seeAll: ""
            cards: root.cards(15)
            cardSize: 148
            side: 60
            cardFocusAction: i => { root.focusedCards = root.focusedCards.concat([i]) }
            activateAction: i => { root.activated = root.activated.concat([i]) }
            verticalAction: up => { root.vertical = root.vertical.concat([up]); return root.verticalAnswer }
        }
    }

    TestCase {
        name: "MusicItemRow"
        when: windowShown

        function init() {
            row.strip.requestFocusAt(0)
            tryVerify(() => row.strip.activeFocus && row.strip.focusedIndex === 0)
            root.focusedCards = []
            root.activated = []
            root.vertical = []
            root.passedOn = []
            root.verticalAnswer = true
        }

        function test_leftOnTheFirstCardKeepsTheFocus() {
            keyClick(Qt.Key_Left)
            compare(row.strip.focusedIndex, 0)
            verify(row.strip.activeFocus)
            compare(root.passedOn, [])
            compare(root.focusedCards, [])
        }

        function test_rightWalksTheRowAndStopsOnTheLastCard() {
            for (let i = 0; i < 20; ++i)
                keyClick(Qt.Key_Right)
            compare(row.strip.focusedIndex, 14)
            verify(row.strip.activeFocus)
            compare(root.passedOn, [])
            // Each card once, in order: card 7 (the eighth from the end) and
            // the later ones reach the screen's paging.
            compare(root.focusedCards, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14])
            keyClick(Qt.Key_Left)
            compare(row.strip.focusedIndex, 13)
        }

        function test_upAndDownGoToTheScreen_data() {
            return [
                { tag: "down moved", key: Qt.Key_Down, answer: true, up: false, passed: [] },
                { tag: "up moved", key: Qt.Key_Up, answer: true, up: true, passed: [] },
                { tag: "down not moved", key: Qt.Key_Down, answer: false, up: false, passed: [Qt.Key_Down] },
                { tag: "up not moved", key: Qt.Key_Up, answer: false, up: true, passed: [Qt.Key_Up] },
            ]
        }
        function test_upAndDownGoToTheScreen(data) {
            root.verticalAnswer = data.answer
            keyClick(data.key)
            compare(root.vertical, [data.up])
            compare(root.passedOn, data.passed)
            compare(row.strip.focusedIndex, 0)
        }

        // The card of a slot: the slot's first child.
        function card(i) {
            const slot = findChild(row, "musicCard_0_" + i)
            return slot ? slot.children[0] : null
        }

        // The pointer resting on another card leaves the keys' card its focus
        // look and expansion, shows its own ring, and the keys go on from the
        // keys' card; a click moves the focus to the clicked card.
        function test_pointerOverAnotherCardLeavesTheKeysCard() {
            keyClick(Qt.Key_Right)
            compare(row.strip.focusedIndex, 1)
            const hovered = card(3)
            verify(hovered !== null)
            mouseMove(root, 1, 399)
            mouseMove(hovered, hovered.width / 2, hovered.height / 3)
            tryVerify(() => hovered.hovered)
            const keys = card(1)
            tryVerify(() => keys.focusLook && keys.ringShown)
            tryVerify(() => hovered.ringShown)
            keyClick(Qt.Key_Right)
            compare(row.strip.focusedIndex, 2)
            tryVerify(() => card(2).focusLook && !keys.focusLook)
            // The keys' cards widen and narrow as they move, which can take
            // the hovered card from under a resting pointer: once the row has
            // stopped, the pointer rests on it where it now lies.
            let lastX = NaN
            tryVerify(() => {
                const x = hovered.mapToItem(root, 0, 0).x
                const still = x === lastX
                lastX = x
                return still
            })
            mouseMove(hovered, hovered.width / 2, hovered.height / 3)
            tryVerify(() => hovered.hovered && hovered.ringShown)
            verify(card(2).focusLook && !keys.focusLook)
            mouseClick(hovered, hovered.width / 2, hovered.height / 3)
            tryCompare(row.strip, "focusedIndex", 3)
            tryVerify(() => hovered.focusLook)
            compare(root.activated, [3])
        }

        function test_selectOpensTheFocusedCard() {
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Return)
            compare(root.activated, [2])
        }
    }
}
