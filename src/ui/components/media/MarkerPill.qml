import QtQuick
import TarvoTV.Design
import TarvoTV.L10n

// A coloured marker pill (anime canon, filler, recap, audio kind, pending):
// solid on artwork, outlined elsewhere.
Item {
    id: root
    property string label
    property color color: "#8B949E"
    property real scaleFactor: 1
    property bool solid: true
    implicitWidth: text.implicitWidth + 12 * scaleFactor
    implicitHeight: text.implicitHeight + 4 * scaleFactor
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(4 * root.scaleFactor)
        color: root.solid ? root.color : Qt.rgba(root.color.r, root.color.g, root.color.b, 0.18)
        border.width: root.solid ? 0 : 1
        border.color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.7)
    }
    Text {
        id: text
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: root.label.toUpperCase()
        color: root.solid ? "white" : root.color
        font.pixelSize: 10 * root.scaleFactor
        font.weight: Font.Bold
        font.letterSpacing: L10n.letterSpacingFor(text, 0.5)
        style: root.solid ? Text.Raised : Text.Normal
        styleColor: "#59000000"
    }
}
