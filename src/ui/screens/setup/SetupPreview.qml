import QtQuick
import TarvoTV.Design

// The frame a step's miniature sits in: the theme's surface colour behind it,
// clipped to a rounded corner.
Rectangle {
    default property alias content: holder.data
    color: Theme.colors.surface
    radius: Theme.radius(8)
    clip: true
    Item { id: holder; anchors.fill: parent }
}
