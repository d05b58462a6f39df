import QtQuick
import TarvoTV

// The count badge of a navigation entry over its decorated item's top-right
// corner: nothing below 1, the count up to 9, "9+" from 10. The badge itself
// is built only while there is a count to show.
Item {
    id: root
    property int count: 0
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item { id: holder; anchors.fill: parent }

    Loader {
        active: root.count >= 1
        y: -5
        x: root.width + 8 - width
        sourceComponent: UnreadBadgeMark { count: root.count }
    }
}
