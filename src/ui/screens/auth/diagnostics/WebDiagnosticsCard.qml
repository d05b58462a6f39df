import QtQuick
import TarvoTV
import TarvoTV.Design

// A titled section of the diagnostics page: icon and bold title, then the content.
Rectangle {
    id: card
    property string icon
    property string title
    property color tint: "transparent"
    default property alias content: body.data
    readonly property color foreground: Theme.colors.onSurface

    implicitHeight: column.implicitHeight + 32
    radius: Theme.radius(14)
    color: tint.a > 0 ? Theme.withOpacity(tint, 0.14) : Theme.withOpacity(Theme.colors.surface, 0.7)
    border.width: 1
    border.color: tint.a > 0 ? Theme.withOpacity(tint, 0.5) : Theme.withOpacity(foreground, 0.1)

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10
        Row {
            spacing: 10
            SignInGlyph {
                icon: card.icon
                size: 22
                color: card.tint.a > 0 ? card.tint : card.foreground
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                textFormat: Text.PlainText
                text: card.title
                color: card.foreground
                font.pixelSize: 17
                font.weight: Font.Bold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: 6
        }
    }
}
