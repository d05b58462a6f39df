import QtQuick
import TarvoTV
import TarvoTV.Design

// The modern hero's facts: one wrapping row of texts, the runtime with its
// clock mark, the series status as a coloured badge and the request
// service's status as pills, a "·" between two entries.
Flow {
    id: root
    property var facts: null
    readonly property color factColor: Theme.withOpacity(Theme.colors.onBackground, 0.75)
    readonly property real fontSize: Theme.text.bodyMedium.size || 14
    spacing: 8
    height: repeater.count > 0 ? implicitHeight : 0

    Repeater {
        id: repeater
        model: root.facts
        delegate: Row {
            id: entry
            required property int index
            required property var model
            spacing: 8
            height: Math.max(sep.implicitHeight, status.height, pills.height)
            Text {
                id: sep
                visible: entry.index > 0
                text: "\u00B7"
                textFormat: Text.PlainText
                font.pixelSize: root.fontSize
                color: root.factColor
            }
            Text {
                visible: entry.model.kind !== ModernDetailPage.Status && entry.model.kind !== ModernDetailPage.SeerrPills
                anchors.verticalCenter: parent.verticalCenter
                text: (entry.model.kind === ModernDetailPage.Runtime ? "\u23F1 " : "") + entry.model.text
                textFormat: Text.PlainText
                font.pixelSize: root.fontSize
                color: entry.model.kind === ModernDetailPage.Upcoming ? Theme.colors.accent : root.factColor
            }
            // The request service's status: one pill per quality worth it.
            Row {
                id: pills
                visible: entry.model.kind === ModernDetailPage.SeerrPills
                objectName: visible ? "modernSeerrPills" : ""
                anchors.verticalCenter: parent.verticalCenter
                height: visible ? implicitHeight : 0
                spacing: 8
                Repeater {
                    model: pills.visible ? entry.model.pills : []
                    delegate: SeerrStatusPill {
                        required property var modelData
                        objectName: "modernSeerrPill"
                        text: modelData.text
                        status: modelData.status
                    }
                }
            }
            Rectangle {
                id: status
                visible: entry.model.kind === ModernDetailPage.Status
                anchors.verticalCenter: parent.verticalCenter
                width: visible ? statusText.implicitWidth + 16 : 0
                height: visible ? statusText.implicitHeight + 4 : 0
                radius: 8
                color: entry.model.ended ? "#B71C1C" : "#2E7D32"
                Text {
                    id: statusText
                    anchors.centerIn: parent
                    text: entry.model.text
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.text.labelSmall.size || 11
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
        }
    }
}
