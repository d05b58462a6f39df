import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The bar while it loads (a spinner the bar's height) and after a failed load
// with nothing to keep (what went wrong, and Retry). An accent frame shows
// focus; the keys are the controller's.
Item {
    id: root
    required property MediaBarController controller
    property bool focused: false
    property real contentTop: 0
    property bool running: true
    readonly property bool failed: controller.state === MediaBarController.Error

    Rectangle {
        objectName: "mediaBarStatusFrame"
        anchors.fill: parent
        anchors.margins: 8
        anchors.topMargin: Math.max(8, root.contentTop + 4)
        radius: Theme.radius(16)
        color: "transparent"
        border.width: 2.5
        border.color: root.focused ? Theme.colors.accent : "transparent"
        Behavior on border.color { enabled: root.running; ColorAnimation { duration: 180 } }

        BusyIndicatorRing {
            objectName: "mediaBarSpinner"
            anchors.centerIn: parent
            size: 36
            visible: !root.failed && root.running
        }

        Rectangle {
            objectName: "mediaBarErrorPanel"
            visible: root.failed
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: 16
            height: 72
            radius: Theme.radius(12)
            color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.35)
            border.color: Theme.borders.cardBorder.color
            border.width: Theme.borders.cardBorder.width
            Row {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u25A3"
                    textFormat: Text.PlainText
                    color: Theme.colors.accent
                    font.pixelSize: 22
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - retry.width - 60
                    Text {
                        objectName: "mediaBarErrorTitle"
                        width: parent.width
                        text: root.controller.errorTitle
                        textFormat: Text.PlainText
                        color: Theme.colors.onSurface
                        font.pixelSize: Theme.text.titleSmall.size || 14
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "mediaBarErrorMessage"
                        width: parent.width
                        visible: text.length > 0
                        text: root.controller.errorText
                        textFormat: Text.PlainText
                        color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.85)
                        font.pixelSize: Theme.text.bodySmall.size || 12
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                }
                Button {
                    id: retry
                    objectName: "mediaBarRetry"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.controller.retryLabel
                    flat: true
                    focusPolicy: Qt.NoFocus
                    contentItem: Text {
                        text: retry.text
                        textFormat: Text.PlainText
                        color: Theme.colors.accent
                        font.pixelSize: Theme.text.labelLarge.size || 14
                        font.weight: Font.DemiBold
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Item {}
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    onClicked: root.controller.retry()
                }
            }
        }
    }
}
