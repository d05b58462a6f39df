import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// An action tile of the classic detail miniature: an icon square over its label.
Column {
    property string icon
    property string label
    property real tile: 58
    property real iconSize: 27
    property real cornerRadius: 15
    spacing: tile > 50 ? 8 : 6
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.tile; height: parent.tile
        radius: parent.cornerRadius
        color: Qt.rgba(1, 1, 1, 0.08)
        SfSymbol { anchors.centerIn: parent; icon: parent.parent.icon; size: parent.parent.iconSize; color: Theme.colors.onSurface }
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: parent.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
    }
}
