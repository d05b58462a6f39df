import QtQuick
import TarvoTV
import TarvoTV.Design

// A labelled choice of the request service's dialogs: the label, the value
// at the end (cut with an ellipsis) and a drop-down arrow, in a bordered
// box. Activating it emits tapped; the caller opens its picker.
FocusableWrapper {
    id: root
    property string label
    property string value
    signal tapped()

    implicitHeight: 48
    implicitWidth: 240
    borderRadius: 8
    fillOnFocus: true
    semanticLabel: label + ": " + value
    Accessible.role: Accessible.ComboBox
    tapAction: () => root.tapped()

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(8)
        color: "transparent"
        border.width: Theme.borders.chipBorder.width
        border.color: Theme.borders.chipBorder.color
    }
    Row {
        x: 12
        width: root.width - 24
        height: root.height
        spacing: 8
        Text {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.withOpacity("white", 0.54)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - labelText.width - arrow.width - 16
            text: root.value
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 15
            color: "white"
        }
        AdaptiveIcon {
            id: arrow
            anchors.verticalCenter: parent.verticalCenter
            icon: "arrow_drop_down"
            size: 22
            color: Theme.withOpacity("white", 0.54)
        }
    }
}
