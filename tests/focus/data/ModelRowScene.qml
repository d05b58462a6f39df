import QtQuick
import TarvoTV

// One locked row over a list model the test fills and changes in place.
Rectangle {
    id: root
    width: 900
    height: 200
    color: "#101014"
    property var log: []
    property alias row: row

    LockedFocusRow {
        id: row
        y: 20; width: 880; height: 150
        hubKey: "modelRow"
        keyRole: "key"
        itemExtent: 200
        spacing: 16
        itemDelegate: Rectangle {
            property var modelData
            property int index
            property bool focused
            color: focused ? "white" : "#333"
        }
        focusedItemAction: function(i, data) { root.log = root.log.concat(["focus " + data.key]) }
    }
}
