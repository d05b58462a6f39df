import QtQuick
import TarvoTV
import TarvoTV.Design

// One seek thumbnail: its sheet drawn stretched to columns × rows boxes and
// moved so that the tile fills this box. Two sheets take turns, each with the
// tile it was placed for: the one on show keeps the previous tile until the
// next sheet has arrived, so scrubbing onto a sheet still loading never
// flashes an empty or wrongly cut tile.
Item {
    id: tile
    objectName: "trickplayTile"
    property string source
    // The tile in sheet pixels, and the grid of the sheet.
    property rect tileRect: Qt.rect(0, 0, 0, 0)
    property int columns: 1
    property int rows: 1
    property int front: 0
    readonly property var shown: front === 0 ? a : b
    readonly property bool ready: shown.status === Image.Ready
    readonly property bool failed: shown.status === Image.Error
    clip: true

    function place() {
        const back = front === 0 ? b : a
        const current = front === 0 ? a : b
        if (current.source.toString() === source) {
            current.configure(tileRect, columns, rows)
            return
        }
        back.configure(tileRect, columns, rows)
        if (back.source.toString() === source) {
            if (back.status === Image.Ready)
                front = 1 - front
            return
        }
        back.source = source
    }
    onSourceChanged: place()
    onTileRectChanged: place()
    Component.onCompleted: place()

    Rectangle { anchors.fill: parent; color: "black" }
    component Sheet: Image {
        property int column: 0
        property int row: 0
        property int sheetColumns: 1
        property int sheetRows: 1
        function configure(rect, columns, rows) {
            sheetColumns = Math.max(1, columns)
            sheetRows = Math.max(1, rows)
            column = rect.width > 0 ? Math.round(rect.x / rect.width) : 0
            row = rect.height > 0 ? Math.round(rect.y / rect.height) : 0
        }
        width: tile.width * sheetColumns
        height: tile.height * sheetRows
        x: -column * tile.width
        y: -row * tile.height
        asynchronous: true
        cache: true
        fillMode: Image.Stretch
        smooth: true
    }
    Sheet {
        id: a
        objectName: "trickplaySheetA"
        visible: tile.front === 0 && status === Image.Ready
        onStatusChanged: if (status === Image.Ready && tile.front !== 0 && source.toString() === tile.source) tile.front = 0
    }
    Sheet {
        id: b
        objectName: "trickplaySheetB"
        visible: tile.front === 1 && status === Image.Ready
        onStatusChanged: if (status === Image.Ready && tile.front !== 1 && source.toString() === tile.source) tile.front = 1
    }
    Rectangle {
        anchors.fill: parent
        visible: tile.failed
        color: "#14FFFFFF"
        SfSymbol { anchors.centerIn: parent; icon: "movie"; size: 24; color: "#73FFFFFF" }
    }
}
