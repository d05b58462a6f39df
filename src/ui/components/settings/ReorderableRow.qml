import QtQuick
import TarvoTV
import TarvoTV.Design

// One row of a list the user reorders by dragging (desktop and phone): the
// row's content, a drag handle at its trailing end and the drop position.
// The rows are the children of one column (`rows`); a drop reports the row's
// old position and its new one counted before the row is taken out (0 to
// the number of rows). On the phone a drag starts after a half-second press.
Item {
    id: row

    required property int position
    property Item rows: parent
    property bool handleShown: true
    property bool holdToDrag: false
    property string handleName: ""
    default property alias content: holder.data
    readonly property bool dragging: dragHandler.active
    readonly property bool isReorderableRow: true

    signal dropped(int oldPosition, int newPosition)

    // How many rows' middles lie above the dragged row's middle once moved by
    // dy, counted from the row's own position over the rows there are: a list
    // that makes only the rows in view still counts the ones above it.
    function newPositionFor(dy) {
        const middle = row.y + row.height / 2 + dy
        let count = row.position + (dy > 0 ? 1 : 0)
        for (let i = 0; i < rows.children.length; ++i) {
            const other = rows.children[i]
            if (other === row || other.isReorderableRow !== true || !other.visible)
                continue
            const above = other.y + other.height / 2 < middle
            if (other.position < row.position && !above)
                --count
            else if (other.position > row.position && above)
                ++count
        }
        return count
    }

    implicitHeight: holder.implicitHeight
    z: dragging ? 2 : 0
    transform: Translate { y: row.dragging ? dragHandler.translation.y : 0 }

    Item {
        id: holder
        anchors.left: parent.left
        anchors.right: handle.visible ? handle.left : parent.right
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
        height: implicitHeight
    }

    Item {
        id: handle
        objectName: "dragHandle " + row.handleName
        visible: row.handleShown
        anchors.right: parent.right
        width: visible ? 40 : 0
        height: row.height
        Accessible.role: Accessible.Grip
        Accessible.name: row.handleName

        Text {
            anchors.centerIn: parent
            width: 22
            height: 22
            text: Theme.iconText("drag_handle")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: 22
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: FocusTheme.onSurface
            opacity: 0.7
        }
        HoverHandler { cursorShape: row.dragging ? Qt.ClosedHandCursor : Qt.OpenHandCursor }
        Timer { id: hold; interval: 500 }
        TapHandler {
            gesturePolicy: TapHandler.DragThreshold
            onPressedChanged: if (pressed) hold.restart()
        }
        DragHandler {
            id: dragHandler
            target: null
            xAxis.enabled: false
            property bool counts: true
            onActiveChanged: {
                if (active) {
                    counts = !row.holdToDrag || !hold.running
                    return
                }
                if (!counts)
                    return
                const target = row.newPositionFor(translation.y)
                if (target !== row.position && target !== row.position + 1)
                    row.dropped(row.position, target)
            }
        }
    }
}
