import QtQuick
import TarvoTV.Design

// The brand mark: live-TV glyph and the application name, scaled down to fit its height.
Item {
    id: root
    property real brandHeight: 64
    implicitHeight: brandHeight
    implicitWidth: mark.implicitWidth * fit
    readonly property real fit: Math.min(1, brandHeight / Math.max(1, mark.implicitHeight))

    Row {
        id: mark
        spacing: 10
        scale: root.fit
        transformOrigin: Item.Left
        anchors.verticalCenter: parent.verticalCenter
        SfSymbol { icon: "live_tv_outlined"; size: 32; color: "#56D9CC"; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: "TarvoTV"
            font.pixelSize: Theme.text.headlineSmall.size
            font.weight: Font.Bold
            font.letterSpacing: 0
            color: "#F3F5F6"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
