import QtQuick
import TarvoTV
import TarvoTV.Design

// Subject or genre chips of a discovery page; they take no focus.
Flow {
    id: flow
    property var labels: []
    spacing: 8
    Repeater {
        model: flow.labels
        delegate: Rectangle {
            required property string modelData
            width: Math.min(flow.width, label.implicitWidth + 20)
            height: label.implicitHeight + 12
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.08)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.18)
            Text {
                id: label
                anchors.centerIn: parent
                width: Math.min(implicitWidth, flow.width - 20)
                textFormat: Text.PlainText
                text: modelData
                color: "#D7E8F6"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
    }
}
