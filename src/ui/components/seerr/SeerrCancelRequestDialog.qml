import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Asks before cancelling the requests of one quality of a request-service
// title that the user may cancel: Keep only closes; the red button closes and
// cancels them (the cancel outlives the dialog). Nothing to cancel: it does
// not open.
FocusRestoringDialog {
    id: dialog
    objectName: "seerrCancelRequestDialog"
    readonly property alias model: cancelModel

    SeerrCancelRequestDialogModel {
        id: cancelModel
        services: SeerrServices
    }

    function openFor(viewModel, is4k) {
        if (!cancelModel.setUp(viewModel, is4k))
            return
        open()
    }
    onOpened: keepButton.forceActiveFocus()

    Rectangle {
        objectName: "seerrCancelRequestPanel"
        width: Math.min(420, (dialog.parent ? dialog.parent.width : 420) - 32)
        height: column.implicitHeight + 48
        radius: Theme.radius(16)
        color: "#FF1A1A2E"
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 12
            Text {
                width: parent.width
                text: cancelModel.title
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 20
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "seerrCancelQuestion"
                width: parent.width
                text: cancelModel.question
                textFormat: Text.PlainText
                color: Theme.withOpacity("white", 0.7)
                font.pixelSize: 15
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 4 }
            Row {
                anchors.right: parent.right
                spacing: 8
                ChromeButton {
                    id: keepButton
                    objectName: "seerrCancelKeep"
                    text: L10n.tr.keep
                    minHeight: 40
                    fontSize: 15
                    pressAction: () => dialog.close()
                    KeyNavigation.right: confirmButton
                }
                ChromeButton {
                    id: confirmButton
                    objectName: "seerrCancelConfirm"
                    text: cancelModel.title
                    textColor: "#FFE57373"
                    minHeight: 40
                    fontSize: 15
                    pressAction: () => {
                        dialog.close()
                        cancelModel.confirm()
                    }
                    KeyNavigation.left: keepButton
                }
            }
        }
    }
}
