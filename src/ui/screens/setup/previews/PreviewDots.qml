import QtQuick
import TarvoTV.Design

// Five page indicators, the first active: circles, or with `pillActive`
// rectangles of corner radius 3.
Row {
    id: root
    property real activeSize: 10
    property real size: 8
    property real inactiveOpacity: 0.5
    property real gap: 4
    property real dotHeight: -1
    property bool pillActive: false
    Repeater {
        model: 5
        delegate: Item {
            required property int index
            readonly property bool active: index === 0
            width: (active ? root.activeSize : root.size) + 2 * root.gap
            height: dot.height
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            Rectangle {
                id: dot
                x: root.gap
                width: parent.active ? root.activeSize : root.size
                height: root.dotHeight >= 0 ? root.dotHeight
                      : parent.active && !root.pillActive ? root.activeSize : root.size
                radius: root.pillActive ? 3 : height / 2
                color: parent.active ? Theme.colors.onSurface
                                     : Theme.withOpacity(Theme.colors.onSurface, root.inactiveOpacity)
            }
        }
    }
}
