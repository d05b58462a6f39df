import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.L10n

// A section title inside a settings list.
Item {
    id: header

    property string title

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 26

    Label {
        id: label
        x: 16
        y: 20
        width: parent.width - 32
        textFormat: Text.PlainText
        text: header.title
        font.pixelSize: 12
        font.weight: Font.Bold
        font.letterSpacing: L10n.letterSpacingFor(text, 1.2)
        color: FocusTheme.primary
        elide: Text.ElideRight
    }
}
