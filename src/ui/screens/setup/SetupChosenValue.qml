import QtQuick
import TarvoTV
import TarvoTV.Design

// The current answer of a picker row with a chevron after it.
Row {
    property string value
    spacing: 8
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, 220)
        text: parent.value
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
    }
    ChromeIcon {
        anchors.verticalCenter: parent.verticalCenter
        icon: "chevron_right"
        size: 18
        color: Theme.withOpacity(Theme.colors.onSurface, 0.55)
        rotation: LayoutMirroring.enabled ? 180 : 0
    }
}
