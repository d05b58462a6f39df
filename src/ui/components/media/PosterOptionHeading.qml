import QtQuick
import TarvoTV.Design

// A section heading of the poster size dialog.
Text {
    width: parent ? parent.width : implicitWidth
    leftPadding: 24; rightPadding: 24; topPadding: 12; bottomPadding: 4
    textFormat: Text.PlainText
    color: Theme.withOpacity(Theme.colors.onSurface, 0.72)
    font.pixelSize: 13
    font.weight: Font.Medium
}
