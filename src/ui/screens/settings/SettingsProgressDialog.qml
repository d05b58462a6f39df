import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A modal progress dialog a settings screen shows while its work runs: it
// takes every key (back included) and closes only when the screen says so;
// the focus goes back to where it was.
Popup {
    id: dialog
    objectName: "settingsProgressDialog"

    property string title
    property string text
    property Item restoreTo: null

    function show(title, text) {
        dialog.title = title
        dialog.text = text
        const window = dialog.parent ? dialog.parent.Window.window : null
        restoreTo = window ? window.activeFocusItem : null
        open()
    }
    function finish() {
        if (opened || visible)
            close()
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    padding: 24
    Overlay.modal: Rectangle { color: Theme.withOpacity(Theme.colors.scrim, 0.6) }
    onClosed: if (restoreTo && restoreTo.visible) restoreTo.forceActiveFocus()

    background: Rectangle {
        radius: 16
        color: Theme.colors.surface
        border.color: Theme.withOpacity(FocusTheme.onSurface, 0.12)
    }
    contentItem: FocusScope {
        focus: true
        implicitWidth: 320
        implicitHeight: column.implicitHeight
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title
        Keys.onPressed: event => { event.accepted = true }
        Keys.onReleased: event => { event.accepted = true }
        Column {
            id: column
            width: parent.width
            spacing: 16
            Label {
                objectName: "settingsProgressTitle"
                width: parent.width
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: dialog.title
                font.pixelSize: 18
                font.bold: true
                color: FocusTheme.onSurface
            }
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 50
                height: 50
                running: dialog.visible
            }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: dialog.text
                font.pixelSize: 12
                color: "grey"
            }
        }
    }
}
