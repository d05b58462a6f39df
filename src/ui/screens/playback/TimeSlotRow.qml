import QtQuick

// Three time labels across the bar: left, centre and right, 16 px in.
Item {
    id: root
    property string leftText
    property string centerText
    property string rightText
    property bool bold: false
    property real bottomPadding: 0
    implicitHeight: Math.max(leftLabel.implicitHeight, 16) + bottomPadding

    component SlotText: Text {
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 13
        font.weight: root.bold ? Font.DemiBold : Font.Normal
        y: 0
    }
    SlotText { id: leftLabel; objectName: "timeSlotLeft"; x: 16; text: root.leftText }
    SlotText { objectName: "timeSlotCenter"; anchors.horizontalCenter: parent.horizontalCenter; text: root.centerText }
    SlotText { objectName: "timeSlotRight"; x: root.width - 16 - width; text: root.rightText }
}
