import QtQuick
import TarvoTV.Design

// The box of a setting row or a section header: a faint fill that strengthens
// and a 2-px outline while focused.
Rectangle {
    property bool focused: false
    default property alias content: holder.data
    property real padH: 12
    property real padV: 12
    implicitHeight: holder.childrenRect.height + 2 * padV
    color: Theme.withOpacity(Theme.colors.onSurface, focused ? 0.10 : 0.04)
    border.width: focused ? 2 : 1
    border.color: focused ? Theme.colors.onSurface : Theme.withOpacity(Theme.colors.onSurface, 0.14)
    Behavior on color { ColorAnimation { duration: 180 } }
    Item {
        id: holder
        x: parent.padH
        y: parent.padV
        width: parent.width - 2 * parent.padH
        height: childrenRect.height
    }
}
