import QtQuick
import TarvoTV

// One line of a discover card, clipped at its start (no ellipsis); while the
// pointer rests on it a text that does not fit runs to its end and back.
Item {
    id: root
    property string text
    property alias font: line.font
    property alias color: line.color
    readonly property bool scrolling: pacing.running
    readonly property real offset: pacing.offset
    implicitHeight: line.implicitHeight
    clip: true

    HoverMarqueeState {
        id: pacing
        extent: line.implicitWidth + 16 - root.width
        hovered: hover.hovered && root.visible && root.width > 0
    }
    Text {
        id: line
        objectName: "hoverMarqueeLine"
        x: root.LayoutMirroring.enabled ? root.width - implicitWidth + pacing.offset : -pacing.offset
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
    }
    HoverHandler { id: hover }
}
