import QtQuick
import TarvoTV.Design

// The lyrics of an audio item under the header's texts: a box at most 280
// high whose lines scroll, with a scrollbar that always shows. Takes no
// space without lines.
Rectangle {
    id: root
    property string text   // the lines, one per line

    visible: text.length > 0
    implicitHeight: visible ? Math.min(280, lines.implicitHeight + 32) : 0
    radius: 10
    color: Qt.rgba(0, 0, 0, 0.45)
    border.width: 1
    border.color: Theme.withOpacity("white", 0.1)

    Flickable {
        id: flick
        objectName: "lyricsScroll"
        anchors.fill: parent
        anchors.margins: 16
        contentWidth: width
        contentHeight: lines.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Text {
            id: lines
            objectName: "lyricsText"
            width: flick.width - 12
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.45
            font.pixelSize: Theme.text.bodyMedium.size || 14
            color: Theme.withOpacity("white", 0.9)
        }
    }
    // The scrollbar.
    Rectangle {
        visible: flick.contentHeight > flick.height
        x: parent.width - 10
        y: 16
        width: 4
        height: flick.height
        radius: 2
        color: Theme.withOpacity("white", 0.1)
        Rectangle {
            width: parent.width
            radius: 2
            y: flick.visibleArea.yPosition * parent.height
            height: Math.max(16, flick.visibleArea.heightRatio * parent.height)
            color: Theme.withOpacity("white", 0.5)
        }
    }
}
