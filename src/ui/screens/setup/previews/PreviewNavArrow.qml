import QtQuick
import TarvoTV.Design

// A media bar's arrow in a miniature: a 48-px circle with a chevron.
Rectangle {
    property string icon
    width: 48; height: 48
    radius: 24
    color: Theme.withOpacity(Theme.colors.scrim, 0.4)
    border.color: Theme.borders.cardBorder.color
    border.width: Theme.borders.cardBorder.none ? 0 : Math.max(1, Theme.borders.cardBorder.width)
    SfSymbol { anchors.centerIn: parent; icon: parent.icon; size: 28; color: Theme.withOpacity(Theme.colors.onSurface, 0.9) }
}
