import QtQuick
import TarvoTV

// One line of a card that scrolls back and forth while the pointer rests on
// it (keyboard focus does not start it) and shows its start again when the
// pointer leaves.
Item {
    id: root
    property alias text: label.text
    property alias font: label.font
    property alias color: label.color
    readonly property bool scrolling: sweep.running

    implicitHeight: 20
    clip: !hover.hovered

    CardMarqueeTiming {
        id: timing
        overflow: Math.max(0, label.implicitWidth - root.width)
    }
    Text {
        id: label
        x: -offset
        property real offset: 0
        width: hover.hovered ? implicitWidth : root.width
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        elide: hover.hovered ? Text.ElideNone : Text.ElideRight
    }
    SequentialAnimation {
        id: sweep
        running: hover.hovered && timing.sweepMs > 0
        loops: Animation.Infinite
        NumberAnimation { target: label; property: "offset"; from: 0; to: timing.overflow; duration: timing.sweepMs }
        NumberAnimation { target: label; property: "offset"; from: timing.overflow; to: 0; duration: timing.sweepMs }
        onRunningChanged: if (!running) label.offset = 0
    }
    HoverHandler { id: hover }
}
