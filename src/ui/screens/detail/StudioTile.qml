import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A studio's tile, shared by the modern layout's studios tab and the
// spotlight layout's studios grid: its logo on a white plate when it has
// one, else its name in capitals on a tinted plate, and the focus ring
// around it. The owner sizes it and handles keys and taps.
Item {
    id: tile
    property string name
    property string logoUrl
    property bool focused: false

    Rectangle {
        anchors.fill: parent
        radius: 12
        clip: true
        border.width: 1
        border.color: Theme.withOpacity("white", 0.15)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.accent, 0.25) }
            GradientStop { position: 0.5; color: Theme.withOpacity(Theme.colors.accent, 0.05) }
            GradientStop { position: 1; color: "transparent" }
        }
        Text {
            anchors.fill: parent
            anchors.margins: 8
            visible: logo.status !== Image.Ready
            text: tile.name.toUpperCase()
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.Bold
            font.letterSpacing: L10n.letterSpacingFor(text, 1.5)
            color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
        }
        Rectangle {
            anchors.fill: parent
            visible: logo.status === Image.Ready
            radius: 12
            color: "white"
            // Through the artwork pipeline, which authorises the
            // server's own pictures by header (the address holds no token).
            ArtworkImage {
                id: logo
                objectName: "studioTileLogo"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                source: tile.logoUrl
                fillMode: Image.PreserveAspectFit
                authorization: true
            }
        }
    }
    // Around the tile, so that it shows on a logo's white plate too.
    FocusRing {
        anchors.fill: parent
        anchors.margins: -4
        focused: tile.focused
        radius: 16
        ringColor: FocusTheme.focusBorderColor
        suppressGlow: true
    }
}
