import QtQuick

// Three time labels across the bar, 16 px in: three cells of equal width,
// the left text at the left, the centre one centred, the right one at the
// right, whatever the direction of the text. An empty text keeps its cell,
// so the others stay in place.
Item {
    id: root
    property string leftText
    property string centerText
    property string rightText
    property bool bold: false
    property real bottomPadding: 0
    readonly property real cellWidth: Math.max(0, (width - 32) / 3)
    implicitHeight: Math.max(leftLabel.implicitHeight, 16) + bottomPadding

    component SlotText: Text {
        width: root.cellWidth
        y: 0
        textFormat: Text.PlainText
        color: "#B3FFFFFF"
        font.pixelSize: 12
        font.weight: root.bold ? Font.DemiBold : Font.Normal
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    SlotText {
        id: leftLabel
        objectName: "timeSlotLeft"
        x: 16
        horizontalAlignment: Text.AlignLeft
        text: root.leftText
    }
    SlotText {
        objectName: "timeSlotCenter"
        x: 16 + root.cellWidth
        horizontalAlignment: Text.AlignHCenter
        text: root.centerText
    }
    SlotText {
        objectName: "timeSlotRight"
        x: 16 + 2 * root.cellWidth
        horizontalAlignment: Text.AlignRight
        text: root.rightText
    }
}
