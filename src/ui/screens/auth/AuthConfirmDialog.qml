import QtQuick
import TarvoTV
import TarvoTV.Design

// A question of the sign-in screens: a title, a text and one or two actions.
// `answered(true)` only for the confirming action; the back key, a tap
// outside or the cancel action answer false.
FocusRestoringDialog {
    id: dialog

    property string title
    property string message
    property string cancelLabel
    property string confirmLabel
    property bool destructive: false
    signal answered(bool yes)

    function ask() { open() }

    onOpened: (cancelButton.visible ? cancelButton : confirmButton).forceActiveFocus()
    onFinished: value => answered(value === true)

    Rectangle {
        width: Math.min(460, (dialog.parent ? dialog.parent.width : 460) - 48)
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
                text: dialog.title
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "dialogMessage"
                width: parent.width
                textFormat: Text.PlainText
                text: dialog.message
                color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                font.pixelSize: 14
                // Words wrap at their ends; a fingerprint or an address longer
                // than a line breaks where it must.
                wrapMode: Text.Wrap
                visible: text.length > 0
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                ChromeButton {
                    id: cancelButton
                    objectName: "dialogCancel"
                    visible: dialog.cancelLabel.length > 0
                    text: dialog.cancelLabel
                    minHeight: 40
                    fontSize: 15
                    pressAction: () => dialog.closeWith(false)
                    KeyNavigation.right: confirmButton
                }
                ChromeButton {
                    id: confirmButton
                    objectName: "dialogConfirm"
                    text: dialog.confirmLabel
                    destructive: dialog.destructive
                    minHeight: 40
                    fontSize: 15
                    pressAction: () => dialog.closeWith(true)
                    KeyNavigation.left: cancelButton.visible ? cancelButton : null
                }
            }
        }
    }
}
