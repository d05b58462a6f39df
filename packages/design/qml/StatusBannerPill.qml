import QtQuick
import TarvoTV.Design

// Glass pill of status banners: icon tile, title and optional subtitle, trailing items.
GlassSurface {
    id: root
    property string icon
    property color accentColor: Theme.colors.accent
    property string title
    property string subtitle
    default property alias trailing: trailingRow.data

    radius: 16
    reinforced: true
    color: Theme.withOpacity(Theme.colors.surfaceVariant, 0.95)
    leftPadding: 12
    topPadding: 10
    rightPadding: 10
    bottomPadding: 10
    implicitWidth: row.implicitWidth + insetLeft + insetRight
    implicitHeight: row.implicitHeight + insetTop + insetBottom

    Row {
        id: row
        width: parent ? parent.width : implicitWidth
        spacing: 12
        Rectangle {
            id: tile
            width: 34; height: 34
            radius: Theme.radius(10)
            color: Theme.withOpacity(root.accentColor, 0.16)
            anchors.verticalCenter: parent.verticalCenter
            AdaptiveIcon { anchors.centerIn: parent; icon: root.icon; size: 18; color: root.accentColor }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, row.width - tile.width - trailingRow.width - 24)
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: root.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                visible: root.subtitle !== ""
                textFormat: Text.PlainText
                text: root.subtitle
                font.pixelSize: 12
                color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Row { id: trailingRow; spacing: 8; anchors.verticalCenter: parent.verticalCenter }
    }
}
