import QtQuick
import TarvoTV
import TarvoTV.Design

// A person's icon where a person's card has no picture.
SfSymbol {
    required property MediaCard card
    anchors.fill: parent
    icon: CardRules.iconForType("Person")
    size: 32
    color: Theme.withOpacity(Theme.colors.onSurface, 0.38)
}
