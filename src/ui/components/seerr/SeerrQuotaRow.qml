import QtQuick
import TarvoTV
import TarvoTV.Design

// The user's remaining request quota, or that it is used up.
Rectangle {
    id: root
    property string text
    property bool blocked: false
    readonly property color tint: blocked ? Theme.semantic.statusError : Theme.withOpacity(Theme.colors.onSurface, 0.7)

    implicitHeight: line.implicitHeight + 16
    radius: Theme.radius(8)
    color: blocked ? Theme.withOpacity(Theme.semantic.statusError, 0.10) : Theme.withOpacity(Theme.colors.onSurface, 0.08)
    Row {
        id: line
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 24
        spacing: 8
        AdaptiveIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: root.blocked ? "block" : "data_usage"
            size: 16
            color: root.tint
        }
        Text {
            objectName: "seerrQuotaText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: root.tint
        }
    }
}
