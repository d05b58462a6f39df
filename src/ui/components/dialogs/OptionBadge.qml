import QtQuick
import TarvoTV.Design
import TarvoTV.L10n

// A small pill under an option's text.
Rectangle {
    id: root
    property string text
    property bool dimmed: false
    readonly property color accent: Theme.colors.accent

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: 11
    color: Theme.withOpacity(Theme.colors.onSurface, 0.10)
    border.width: 1
    border.color: Theme.withOpacity(accent, dimmed ? 0.30 : 0.55)

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.bold: true
        font.letterSpacing: L10n.letterSpacingFor(text, 0.3)
        color: Theme.compose(Theme.withOpacity(root.accent, root.dimmed ? 0.50 : 0.85), "white")
    }
}
