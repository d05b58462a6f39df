import QtQuick
import TarvoTV.Design

// The metadata wrap: year, rating (as a chip), runtime and genres with a
// " • " before every part but the first, wrapping onto new lines.
Flow {
    id: root
    property var item: ({})
    property bool centred: false
    spacing: 2
    Repeater {
        model: root.item ? root.item.wrap || [] : []
        delegate: Item {
            required property var modelData
            width: chip.visible ? chip.width : label.width
            height: Math.max(label.height, chip.height)
            Text {
                id: label
                visible: !parent.modelData.chip
                anchors.verticalCenter: parent.verticalCenter
                text: parent.modelData.text
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.withOpacity(Theme.colors.onSurface, 0.9)
            }
            Rectangle {
                id: chip
                visible: parent.modelData.chip
                anchors.verticalCenter: parent.verticalCenter
                width: chipText.implicitWidth + 10
                height: chipText.implicitHeight + 2
                radius: Theme.isPixel ? 0 : 3
                color: "transparent"
                border.width: Theme.borders.chipBorder.none ? 0 : Math.max(1, Theme.borders.chipBorder.width)
                border.color: Theme.borders.chipBorder.color
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: parent.parent.modelData.text
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.9)
                }
            }
        }
    }
}
