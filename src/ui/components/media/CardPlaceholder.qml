import QtQuick
import TarvoTV
import TarvoTV.Design

// What a card shows without artwork: a person icon for persons, else a soft
// diagonal gradient with the upper-cased title.
Item {
    id: root
    property string itemType
    property string title
    // Corner radius of the artwork area.
    property real radius: 0
    readonly property bool person: itemType === "Person"

    DiagonalGradient {
        visible: !root.person
        anchors.fill: parent
        radius: root.radius
        startColor: Theme.withOpacity(Theme.toolkit.primary, 0.25)
        middleColor: Theme.withOpacity(Theme.toolkit.secondary, 0.05)
        endColor: "transparent"
    }
    Text {
        visible: !root.person && root.title.length > 0
        anchors.fill: parent
        anchors.margins: 12
        textFormat: Text.PlainText
        // Laid out once the owner gave the placeholder its size: shrinking
        // the title to fit a box without width would try size after size.
        text: root.person || width <= 0 ? "" : root.title.toUpperCase()
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        fontSizeMode: Text.Fit
        minimumPixelSize: 6
        font.pixelSize: 14
        font.weight: Font.Bold
        font.letterSpacing: 2.5
        color: Theme.withOpacity(Theme.toolkit.onSurface, 0.5)
    }
    // Built for persons only: a hidden text is still laid out.
    Loader {
        anchors.centerIn: parent
        active: root.person
        sourceComponent: SfSymbol {
            icon: CardRules.iconForType("Person")
            size: 32
            color: Theme.withOpacity(Theme.colors.onSurface, 0.38)
        }
    }
}
