import QtQuick
import TarvoTV

// A label that scrolls its text when it does not fit: one line runs sideways
// as an endless ribbon (text, gap, text); several lines roll upward. While it
// fits, and while it stands still before each pass, it is an ordinary text
// with an ellipsis. Pacing comes from
// MarqueeState over the engine's one MarqueeClock.
Item {
    id: root
    property string text
    property int maxLines: 1
    property color color: "white"
    property font font
    property real pace: 50
    property real gap: 16
    property int pause: 1500
    property bool dotSeparator: false
    property real dotSize: 4
    property int horizontalAlignment: Text.AlignLeft
    property int style: Text.Normal
    property color styleColor: "transparent"
    // False: an ordinary text with an ellipsis (not scrolling).
    property bool running: true
    readonly property bool multiLine: maxLines >= 2
    readonly property alias overflowing: pacing.overflowing
    readonly property alias offset: pacing.offset

    implicitHeight: multiLine ? lineProbe.height * maxLines : lineProbe.height
    clip: pacing.overflowing

    Text {
        id: lineProbe
        visible: false
        text: "Ag"
        font: root.font
        textFormat: Text.PlainText
    }
    Text {
        id: measure
        visible: false
        text: root.text
        font: root.font
        textFormat: Text.PlainText
        width: root.multiLine ? root.width : undefined
        wrapMode: root.multiLine ? Text.Wrap : Text.NoWrap
    }

    MarqueeState {
        id: pacing
        contentExtent: root.multiLine ? measure.contentHeight : measure.contentWidth
        availableExtent: root.multiLine ? root.height : root.width
        multiLine: root.multiLine
        pace: root.pace
        gap: root.gap
        pause: root.pause
        enabled: root.running && root.visible && root.width > 0
        // The font's fields, not the font itself: a font value has no text form to join.
        contentKey: root.text + "\u0001" + root.color + "\u0001" + root.font.family + "\u0001" + root.font.pixelSize
                    + "\u0001" + root.font.pointSize + "\u0001" + root.font.weight + "\u0001" + root.maxLines
    }

    // Standing still (it fits, or a pass has not started): one text with an
    // ellipsis, never a line cut mid-letter at the edge.
    readonly property bool moving: pacing.overflowing && pacing.offset > 0
    Text {
        objectName: "marqueeRestingText"
        visible: !root.moving
        width: root.width
        height: root.height
        text: root.text
        font: root.font
        color: root.color
        textFormat: Text.PlainText
        style: root.style
        styleColor: root.styleColor
        elide: Text.ElideRight
        maximumLineCount: Math.max(1, root.maxLines)
        wrapMode: root.multiLine ? Text.Wrap : Text.NoWrap
        horizontalAlignment: root.horizontalAlignment
    }

    // One line: the ribbon moves left by the offset.
    Row {
        objectName: "marqueeRibbon"
        visible: root.moving && !root.multiLine
        x: -pacing.offset
        Text { text: root.text; font: root.font; color: root.color; style: root.style; styleColor: root.styleColor; textFormat: Text.PlainText }
        Item {
            width: root.gap
            height: parent.height
            Rectangle {
                visible: root.dotSeparator
                anchors.centerIn: parent
                width: root.dotSize
                height: root.dotSize
                radius: root.dotSize / 2
                color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.7)
            }
        }
        Text { text: root.text; font: root.font; color: root.color; style: root.style; styleColor: root.styleColor; textFormat: Text.PlainText }
    }

    // Several lines: the block rolls upward.
    Text {
        visible: root.moving && root.multiLine
        y: -pacing.offset
        width: root.width
        text: root.text
        font: root.font
        color: root.color
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        style: root.style
        styleColor: root.styleColor
        horizontalAlignment: root.horizontalAlignment
    }
}
