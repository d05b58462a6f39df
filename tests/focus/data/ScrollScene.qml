import QtQuick
import TarvoTV

Rectangle {
    id: root
    width: 400
    height: 300
    property alias list: list
    property alias rightToLeftRow: rightToLeftRow
    property alias shortRightToLeftRow: shortRightToLeftRow
    property alias page: page
    property alias shortBlock: shortBlock
    property alias tallBlock: tallBlock
    property alias button: button
    property int taps: 0

    Flickable {
        id: list
        width: 400
        height: 100
        contentWidth: 2000
        contentHeight: 100
        flickableDirection: Flickable.HorizontalFlick
    }

    // A row laid out from the right: its first item at the right end.
    ListView {
        id: rightToLeftRow
        y: 400
        width: 400
        height: 50
        orientation: ListView.Horizontal
        layoutDirection: Qt.RightToLeft
        model: 20
        delegate: Item { width: 100; height: 50 }
    }
    // Shorter than the view, with margins, its first item growing.
    ListView {
        id: shortRightToLeftRow
        property real firstWidth: 100
        y: 460
        width: 400
        height: 50
        orientation: ListView.Horizontal
        layoutDirection: Qt.RightToLeft
        leftMargin: 20
        rightMargin: 16
        spacing: 10
        model: 3
        delegate: Item { width: index === 0 ? shortRightToLeftRow.firstWidth : 60; height: 50 }
    }

    Flickable {
        id: page
        y: 100
        width: 400
        height: 200
        contentHeight: column.height
        Column {
            id: column
            width: parent.width
            Rectangle { id: shortBlock; width: 400; height: 100 }
            Rectangle { id: tallBlock; width: 400; height: 500 }
            Rectangle { width: 400; height: 400 }
        }
    }

    FocusableWrapper {
        id: button
        objectName: "button"
        x: 10; y: 10; width: 50; height: 30
        tapAction: function() { root.taps++ }
    }
    FocusableWrapper {
        objectName: "plain"
        x: 100; y: 10; width: 50; height: 30
    }
}
