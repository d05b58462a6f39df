import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Asks, above the player, whether a Dolby Vision stream that did not start
// in direct play is retried as a server transcode. Retry holds the first
// focus; Cancel, the back key and a tap outside give the start up.
FocusRestoringDialog {
    id: dialog
    objectName: "startupFallbackDialog"

    Component.onCompleted: StartupFallbackPrompt.attachDialog()
    Component.onDestruction: StartupFallbackPrompt.detachDialog()

    Connections {
        target: StartupFallbackPrompt
        function onOpenChanged() {
            if (StartupFallbackPrompt.open)
                dialog.open()
            else if (dialog.opened)
                dialog.close()
        }
    }
    onOpened: retryButton.forceActiveFocus()
    onFinished: value => StartupFallbackPrompt.answer(value === true)

    Rectangle {
        width: Math.min(480, (dialog.parent ? dialog.parent.width : 480) - 48)
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.97)
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 16
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: L10n.tr.dolbyVisionDirectPlayFailedTitle
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: L10n.tr.dolbyVisionDirectPlayFailedMessage
                color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                font.pixelSize: 14
                wrapMode: Text.WordWrap
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                FocusableButton {
                    id: cancelButton
                    objectName: "startupFallbackCancel"
                    padding: 10
                    pressAction: () => dialog.closeWith(false)
                    KeyNavigation.right: retryButton
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.tr.cancel
                        color: Theme.colors.onSurface
                        font.pixelSize: 15
                    }
                }
                FocusableButton {
                    id: retryButton
                    objectName: "startupFallbackRetry"
                    padding: 10
                    pressAction: () => dialog.closeWith(true)
                    KeyNavigation.left: cancelButton
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.tr.retryWithTranscode
                        color: Theme.colors.onSurface
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
