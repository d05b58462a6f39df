import QtQuick
import TarvoTV.Design

// An icon: its glyph in the icon font, drawn at `size` in `color` (white unless given).
Item {
    id: root
    property string icon
    property real size: 24
    property color color: "white"

    implicitWidth: size
    implicitHeight: size

    Text {
        anchors.fill: parent
        text: Theme.iconText(root.icon)
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: Math.max(1, root.size)
        color: root.color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
