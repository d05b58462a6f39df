import QtQuick
import TarvoTV
import TarvoTV.Design

// The pill action of a banner.
Rectangle {
    id: capsule
    property string label
    property color tone: Theme.colors.accent
    signal tapped()
    implicitWidth: text.implicitWidth + 28
    implicitHeight: text.implicitHeight + 14
    radius: Theme.isPixel ? 0 : height / 2
    color: Theme.withOpacity(tone, area.pressed ? 0.24 : 0.14)
    Text { id: text; anchors.centerIn: parent; textFormat: Text.PlainText; text: capsule.label; color: capsule.tone; font.pixelSize: 13; font.weight: Font.DemiBold }
    MouseArea { id: area; anchors.fill: parent; onClicked: capsule.tapped() }
}
