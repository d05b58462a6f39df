import QtQuick
import Qt5Compat.GraphicalEffects

// Plain text with the widgets' soft shadow (black at 54 %, blur 4, no
// offset). `blurred` draws the real blur through an offscreen layer, for the
// few large texts of a screen (the information area); elsewhere, and under
// the software renderer, which has no shaders, a faint dark outline stands in
// for it, at the cost of plain text.
Text {
    id: root
    property bool blurred: false
    readonly property bool layered: blurred && GraphicsInfo.api !== GraphicsInfo.Software

    textFormat: Text.PlainText
    style: layered ? Text.Normal : Text.Outline
    styleColor: "#3A000000"
    layer.enabled: layered
    layer.effect: DropShadow {
        radius: 4
        samples: 9
        color: "#8A000000"
        transparentBorder: true
    }
}
