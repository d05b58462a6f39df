import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The request service's facts of a title: its availability, then label and
// value pairs (dates, run time or seasons, budget, revenue). Not a focus stop.
Rectangle {
    id: root
    property string status
    property var facts            // label, value
    property bool compact: false

    implicitHeight: grid.height + 32
    radius: 12
    color: Theme.withOpacity("white", 0.04)
    border.width: 1
    border.color: Theme.withOpacity("white", 0.08)

    Flow {
        id: grid
        x: 16
        y: 16
        width: parent.width - 32
        spacing: root.compact ? 16 : 32
        Column {
            visible: root.status.length > 0
            spacing: 4
            Text {
                text: L10n.tr.status
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: L10n.letterSpacingFor(text, 0.8)
                color: Theme.withOpacity("white", 0.45)
            }
            Text {
                objectName: "seerrStatsStatus"
                text: root.status
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colors.accent
            }
        }
        Repeater {
            model: root.facts
            delegate: Column {
                required property string label
                required property string value
                spacing: 4
                Text {
                    text: parent.label
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: L10n.letterSpacingFor(text, 0.8)
                    color: Theme.withOpacity("white", 0.45)
                }
                Text {
                    text: parent.value
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.withOpacity("white", 0.9)
                }
            }
        }
    }
}
