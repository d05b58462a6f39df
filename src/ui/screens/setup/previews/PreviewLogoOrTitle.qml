import QtQuick
import TarvoTV
import TarvoTV.Design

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
    // The preview text shadow: black at 54 %, blurred by a radius of 4, not
    // moved (an outline where the renderer has no shaders).
    SoftShadow {
        id: shadow
        anchors.fill: title
        source: title.visible && title.text.length > 0 ? title : null
        color: "#8A000000"
        sigma: 4 * 0.57735 + 0.5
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
        font.letterSpacing: root.letterSpacing
        color: root.color
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
        style: shadow.drawn ? Text.Normal : Text.Raised
        styleColor: "#8A000000"
    }
}
