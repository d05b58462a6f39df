import QtQuick
import TarvoTV

Rectangle {
    id: root
    width: 800
    height: 600
    color: "#101014"
    property int upCalls: 0
    property int taps: 0
    property int longPresses: 0

    // A toolbar above the grid: one wide button and one small at the right.
    Rectangle { objectName: "search"; x: 20; y: 10; width: 300; height: 40; activeFocusOnTab: true; color: activeFocus ? "white" : "gray" }
    Rectangle { objectName: "settings"; x: 700; y: 10; width: 40; height: 40; activeFocusOnTab: true; color: activeFocus ? "white" : "gray" }

    // 3 columns, 8 cells: the last row is short.
    Repeater {
        model: 8
        delegate: Rectangle {
            required property int index
            objectName: "cell" + index
            x: 20 + (index % 3) * 220
            y: 80 + Math.floor(index / 3) * 140
            width: 200
            height: 120
            activeFocusOnTab: true
            color: activeFocus ? "white" : "#333"
        }
    }

    // A wrapper whose Up has its own action; its other arrows traverse.
    FocusableWrapper {
        objectName: "wrapper"
        x: 700; y: 300; width: 80; height: 60
        upAction: function() { root.upCalls++ }
        tapAction: function() { root.taps++ }
        longPressAction: function() { root.longPresses++ }
        holdSelectForLongPress: true
    }

    // Nothing inside a scope that forbids focus to descendants is a target.
    Item {
        x: 700; y: 420; width: 80; height: 80
        FocusTraversal.descendantsFocusable: false
        Rectangle { objectName: "hidden"; anchors.fill: parent; activeFocusOnTab: true }
    }
}
