import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The upper-case heading above a group of fields.
Row {
    id: label

    property string title
    property string icon: ""

    topPadding: 24
    bottomPadding: 8
    leftPadding: 4
    rightPadding: 4
    spacing: icon !== "" ? 6 : 0

    SfSymbol {
        visible: label.icon !== ""
        icon: label.icon
        size: 15
        color: FocusTheme.accent
    }
    Text {
        textFormat: Text.PlainText
        text: label.title.toLocaleUpperCase(Qt.locale())
        color: Qt.rgba(FocusTheme.accent.r, FocusTheme.accent.g, FocusTheme.accent.b, 0.9)
        font.pixelSize: 12
        font.weight: Font.Bold
        font.letterSpacing: L10n.letterSpacingFor(text, 1.1)
        Accessible.role: Accessible.Heading
        Accessible.name: label.title
    }
}
