import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A round button of a detail miniature: an icon in a thin ring.
Rectangle {
    property string icon
    property real diameter: 52
    width: diameter; height: diameter
    radius: diameter / 2
    color: Qt.rgba(1, 1, 1, 0.06)
    border.width: 1.5
    border.color: Theme.withOpacity(Theme.colors.onSurface, 0.35)
    SfSymbol { anchors.centerIn: parent; icon: parent.icon; size: 24; color: Theme.colors.onSurface }
}
