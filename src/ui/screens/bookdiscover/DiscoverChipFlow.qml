import QtQuick
import TarvoTV
import TarvoTV.Design

// Subject or genre chips of a discovery page on the theme's chip background,
// border and corner; they take no focus.
Flow {
    id: flow
    property var labels: []
    spacing: 8
    Repeater {
        model: flow.labels
        delegate: Rectangle {
            required property string modelData
            objectName: "discoverChip"
            width: Math.min(flow.width, label.implicitWidth + 20)
            height: label.implicitHeight + 12
            radius: Theme.radius(Theme.borders.chipRadius.value)
            color: Theme.borders.chipBackground
            border.width: Theme.borders.chipBorder.width
            border.color: Theme.borders.chipBorder.color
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
