import QtQuick
import TarvoTV.Design

// A section heading of the widget gallery.
Text {
    textFormat: Text.PlainText
    color: Theme.colors.onSurface
    font.family: Theme.fontFamily || Qt.application.font.family
    font.pixelSize: 20
    font.weight: Font.Bold
}
