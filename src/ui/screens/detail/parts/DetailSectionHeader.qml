import QtQuick
import TarvoTV.Design

// The title above a detail section: large, bold, with a soft shadow.
Text {
    property bool compact: false
    textFormat: Text.PlainText
    elide: Text.ElideRight
    color: Theme.isNeonPulse ? Theme.colors.accent : "white"
    font.pixelSize: compact ? 17 : (Theme.text.titleLarge.size || 22)
    font.bold: true
    style: Text.Raised
    styleColor: "#8a000000"
}
