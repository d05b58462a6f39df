import QtQuick
import QtQuick.Controls

// A tooltip whose text shows as written: the style's own content item guesses
// the format, so a server's name holding markup would be drawn as rich text.
ToolTip {
    id: tip
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        color: tip.palette.toolTipText
        wrapMode: Text.Wrap
    }
}
