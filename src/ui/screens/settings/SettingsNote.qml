import QtQuick
import TarvoTV.Design

// A small explanatory line of a settings screen, in the muted colour.
Text {
    x: 16
    width: parent ? parent.width - 32 : implicitWidth
    topPadding: 8
    bottomPadding: 8
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    font.pixelSize: 13
    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
}
