import QtQuick
import TarvoTV

// The request service's status in the facts row: one pill per quality worth it.
Row {
    id: root
    required property var pills
    objectName: "modernSeerrPills"
    spacing: 8
    Repeater {
        model: root.pills
        delegate: SeerrStatusPill {
            required property var modelData
            objectName: "modernSeerrPill"
            text: modelData.text
            status: modelData.status
        }
    }
}
