import QtQuick
import TarvoTV
import TarvoTV.Design

// One server of the server list: kind mark, name and a detail line. Select
// opens it; held for 500 ms (or a long press, or a right click) it runs the
// long-press action.
FocusableWrapper {
    id: tile
    property string title
    property string detail
    property bool emby: false
    property color foreground: "white"

    holdSelectForLongPress: true
    fillOnFocus: true
    disableScale: true
    borderRadius: 12
    width: parent ? parent.width : 300
    implicitHeight: 64
    opacity: enabled ? 1 : 0.5

    Row {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 14
        ServerTypeIcon {
            objectName: "serverKindMark"
            anchors.verticalCenter: parent.verticalCenter
            serverKind: tile.emby ? "emby" : "jellyfin"
            size: 24
            color: Theme.withOpacity(tile.foreground, 0.7)
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 38
            spacing: 2
            Text {
                width: parent.width
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                text: tile.title
                color: tile.foreground
                font.pixelSize: 16
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                text: tile.detail
                color: Theme.withOpacity(tile.foreground, 0.6)
                font.pixelSize: 12
                elide: Text.ElideMiddle
            }
        }
    }
}
