import QtQuick
import TarvoTV.Design

// One loading placeholder block; an infinite size fills the parent.
Rectangle {
    id: root
    property real boxWidth: 0
    property real boxHeight: 0
    property real borderRadius: 0

    width: isFinite(boxWidth) ? boxWidth : (parent ? parent.width : 0)
    height: isFinite(boxHeight) ? boxHeight : (parent ? parent.height : 0)
    radius: borderRadius
    color: Theme.isGlass ? Qt.rgba(1, 1, 1, 0.16) : Theme.withOpacity(Theme.toolkit.onSurface, 0.14)
    border.width: 0
}
