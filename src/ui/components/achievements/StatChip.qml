import QtQuick
import TarvoTV

// A compact chip: an icon at size 18 in the accent colour and a label.
Rectangle {
    id: chip
    property string iconKey
    property string label

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 32
    radius: 16
    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)
    Accessible.role: Accessible.StaticText
    Accessible.name: chip.label

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        AchievementIcon { iconKey: chip.iconKey; size: 18; color: FocusTheme.accent; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: chip.label
            font.pixelSize: 13
            color: FocusTheme.onSurface
        }
    }
}
