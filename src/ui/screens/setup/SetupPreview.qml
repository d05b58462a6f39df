import QtQuick
import TarvoTV.Design

// The frame a step's miniature sits in: the theme's surface colour behind
// it, clipped to its box (the rounded corner is drawn, not masked).
Rectangle {
    default property alias content: holder.data
    color: Theme.colors.surface
    radius: Theme.radius(8)
    clip: true
    Item { id: holder; anchors.fill: parent }
}
