import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The item's logo fitted into the box, or without one its name in at most
// two lines, placed by the alignment (bottom left unless given).
Item {
    id: root
    property var item: ({})
    property real fontSize: 28
    property int fontWeight: Font.ExtraBold
    property color color: Theme.colors.onSurface
    property real lineHeight: 1.05
    property real letterSpacing: 0
    property int horizontalAlignment: Text.AlignLeft
    property int verticalAlignment: Text.AlignBottom
    readonly property bool hasLogo: !!item && !!item.hasLogo

    BoundedArtworkImage {
        anchors.fill: parent
        active: root.hasLogo
        visible: root.hasLogo
        source: root.hasLogo ? root.item.logo : ""
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: root.horizontalAlignment === Text.AlignHCenter ? Image.AlignHCenter
                           : root.horizontalAlignment === Text.AlignRight ? Image.AlignRight : Image.AlignLeft
        verticalAlignment: root.verticalAlignment === Text.AlignTop ? Image.AlignTop
                         : root.verticalAlignment === Text.AlignVCenter ? Image.AlignVCenter : Image.AlignBottom
    }
    Text {
        id: title
        anchors.fill: parent
        visible: !root.hasLogo
        text: root.item ? root.item.name || "" : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        lineHeight: root.lineHeight
        font.pixelSize: root.fontSize
        font.weight: root.fontWeight
        font.letterSpacing: L10n.letterSpacingFor(text, root.letterSpacing)
        color: root.color
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
        // The preview text shadow (black at 54 %, blur radius 4) as a raised
        // edge: the miniature is drawn at a quarter to a third of its canvas,
        // where the blur spans about a pixel. A blurred shadow layer per title
        // (SoftShadow) cost 40 ms more on the media-bar step's first frame
        // (bench/setup_previews: 166 against 126 ms, the bare page 47 ms).
        style: Text.Raised
        styleColor: "#8A000000"
    }
}
