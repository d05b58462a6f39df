import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The detail miniatures' play pill: the accent, a play arrow and "Play".
Rectangle {
    property bool wide: true
    height: wide ? 54 : 50
    width: Math.max(200, playRow.width + 24)
    radius: wide ? 27 : 25
    color: Theme.colors.accent
    Row {
        id: playRow
        anchors.centerIn: parent
        spacing: 4
        SfSymbol { icon: "play_arrow"; size: 24; color: Theme.colors.onAccent; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.tr.play
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Bold
            color: Theme.colors.onAccent
        }
    }
}
