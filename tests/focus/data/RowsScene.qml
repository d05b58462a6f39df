import QtQuick
import TarvoTV

Rectangle {
    id: root
    width: 1000
    height: 700
    color: "#101014"
    property var log: []
    // A right-to-left layout: the rows start at the right.
    property bool mirrored: false
    LayoutMirroring.enabled: mirrored
    LayoutMirroring.childrenInherit: true
    property alias rowA: rowA
    property alias rowB: rowB
    property alias coordinator: coordinator

    function note(text) { log = log.concat([text]) }

    Rectangle { id: top; objectName: "top"; x: 20; y: 10; width: 200; height: 40; activeFocusOnTab: true; color: activeFocus ? "white" : "gray" }

    RowFocusCoordinator {
        id: coordinator
        rows: [ { item: top }, { row: rowA }, { row: empty }, { row: rowB } ]
    }

    Component {
        id: card
        Rectangle {
            property var modelData
            property int index
            property bool focused
            objectName: "card-" + modelData
            color: focused ? "white" : "#333"
        }
    }

    LockedFocusRow {
        id: rowA
        y: 80; width: 900; height: 150
        hubKey: "rowA"
        items: ["a0", "a1", "a2", "a3", "a4", "a5"]
        itemExtent: 200
        spacing: 16
        itemDelegate: card
        selectAction: function(i, item) { root.note("select " + item) }
        leftEdgeAction: function() { root.note("left edge A") }
        verticalNavigation: function(up) { return coordinator.moveVertical(1, up) }
    }
    LockedFocusRow {
        id: empty
        y: 250; width: 900; height: 100
        hubKey: "empty"
        items: []
        itemDelegate: card
        verticalNavigation: function(up) { return coordinator.moveVertical(2, up) }
    }
    LockedFocusRow {
        id: rowB
        y: 380; width: 900; height: 150
        hubKey: "rowB"
        items: ["b0", "b1", "b2"]
        itemExtent: 200
        spacing: 16
        itemDelegate: card
        selectAction: function(i, item) { root.note("select " + item) }
        longPressAction: function(i, item) { root.note("long " + item) }
        verticalNavigation: function(up) { return coordinator.moveVertical(3, up) }
    }
}
