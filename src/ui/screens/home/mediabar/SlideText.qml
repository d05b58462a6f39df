import QtQuick
import TarvoTV
import TarvoTV.Design

// Plain text over a slide, standing on the slides' text shadow: its own shape
// in the theme's scrim at 54 %, blurred by a radius of 4, not moved. The
// shadow is drawn once into a cached layer and drawn again only when the
// text's look changes (its text, size, colour or font); a cross-fade of the
// slide above it reuses the layer. Where the renderer has no shaders a faint
// outline stands in for it.
Item {
    id: root
    property alias text: label.text
    property alias color: label.color
    property alias font: label.font
    property alias wrapMode: label.wrapMode
    property alias maximumLineCount: label.maximumLineCount
    property alias elide: label.elide
    property alias lineHeight: label.lineHeight
    property alias horizontalAlignment: label.horizontalAlignment
    property alias verticalAlignment: label.verticalAlignment
    readonly property alias textFormat: label.textFormat
    readonly property alias shadowDrawn: shadow.drawn
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    SoftShadow {
        id: shadow
        objectName: "mediaBarTextShadow"
        anchors.fill: label
        source: root.visible && label.text.length > 0 ? label : null
        color: Theme.withOpacity(Theme.colors.scrim, 0.54)
        // A blur radius of 4 as a Gaussian sigma.
        sigma: 4 * 0.57735 + 0.5
    }
    Text {
        id: label
        width: root.width
        height: root.height
        textFormat: Text.PlainText
        // Set, so that a right-to-left layout mirrors it to the right.
        horizontalAlignment: Text.AlignLeft
        style: shadow.drawn ? Text.Normal : Text.Outline
        styleColor: Theme.withOpacity(Theme.colors.scrim, 0.3)
    }
}
