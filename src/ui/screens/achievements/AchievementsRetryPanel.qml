import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// What an achievements page shows when the result it needs did not come: its
// message and a Retry button that takes the focus as soon as the panel shows,
// so that the select key retries at once.
Item {
    id: panel

    property string message: L10n.tr.achievementsLoadFailed
    signal retry()

    onVisibleChanged: if (visible) Qt.callLater(() => { if (panel.visible) retryButton.forceActiveFocus() })
    Component.onCompleted: if (visible) Qt.callLater(() => { if (panel.visible) retryButton.forceActiveFocus() })

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, Math.max(messageText.implicitWidth, retryButton.width))
        spacing: 16

        Text {
            id: messageText
            objectName: "achievementsRetryMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            text: panel.message
            color: FocusTheme.onSurface
            font.pixelSize: 16
        }
        FocusableButton {
            id: retryButton
            objectName: "achievementsRetryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: retryText.implicitWidth + 48
            height: 44
            cornerRadius: 22
            semanticLabel: retryText.text
            Accessible.role: Accessible.Button
            pressAction: () => panel.retry()
            Rectangle {
                anchors.fill: parent
                radius: 22
                color: retryButton.activeFocus ? Theme.colors.accent : Theme.withOpacity(Theme.colors.accent, 0.8)
                border.width: retryButton.activeFocus && InputModeTracker.keyboardMode ? FocusTheme.focusBorderWidth : 0
                border.color: FocusTheme.onSurface
            }
            Text {
                id: retryText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: L10n.tr.retry
                color: Theme.colors.onAccent
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
    }
}
