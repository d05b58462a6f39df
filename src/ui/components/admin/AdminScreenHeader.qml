import QtQuick
import TarvoTV
import TarvoTV.Design

// The header of an administration page: an accent icon chip, the title
// and an optional subtitle.
Item {
    id: header

    property string title
    property string icon: ""
    property string subtitle: ""

    implicitWidth: 360
    implicitHeight: Math.max(chip.visible ? 44 : 0, texts.implicitHeight) + 16

    Rectangle {
        id: chip
        // Anchored, so that right to left it moves to the right edge with
        // the texts beside it.
        anchors.left: parent.left
        visible: header.icon !== ""
        width: visible ? 44 : 0
        height: 44
        radius: FocusTheme.cornerRadius(13)
        border.width: 1
        border.color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.35)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.30) }
            GradientStop { position: 1; color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.14) }
        }
        SfSymbol {
            anchors.centerIn: parent
            icon: header.icon
            size: 24
            color: FocusTheme.accent
        }
    }
    Column {
        id: texts
        anchors.left: chip.right
        anchors.leftMargin: chip.visible ? 12 : 0
        anchors.right: parent.right
        spacing: 2
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: header.title
            color: FocusTheme.onSurface
            font.pixelSize: 26
            font.weight: Font.Bold
            font.letterSpacing: -0.5
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
            Accessible.name: header.title
        }
        Text {
            visible: header.subtitle !== ""
            width: parent.width
            textFormat: Text.PlainText
            text: header.subtitle
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.55)
            font.pixelSize: 13
            lineHeight: 1.3
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
