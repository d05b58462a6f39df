import QtQuick
import TarvoTV
import TarvoTV.Design

// One member's name, as a plain chip.
Rectangle {
    id: chip
    property string text
    implicitWidth: label.implicitWidth + 24
    implicitHeight: 30
    radius: 15
    color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
    border.width: 1
    border.color: Theme.withOpacity(Theme.colors.onSurface, 0.18)
    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: chip.text
        color: Theme.colors.onSurface
        font.pixelSize: 13
    }
}
