import QtQuick
import QtQuick.Templates as T
import TarvoTV

// The shortcut reference as a dialog; Up and Down scroll its body.
T.Popup {
    id: dialog

    property int context: KeyboardShortcutsModel.Player

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: Math.min(560, parent ? parent.width - 48 : 560)
    height: Math.min(body.contentHeight + 80, parent ? parent.height - 48 : 600)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 20

    KeyboardShortcutsModel {
        id: shortcuts
        context: dialog.context
    }

    background: Rectangle {
        radius: 16
        color: "#F0141418"
        border.color: "#33FFFFFF"
    }

    contentItem: FocusScope {
        focus: true
        Text {
            id: heading
            textFormat: Text.PlainText
            text: shortcuts.title
            font.pixelSize: 20
            font.bold: true
            color: "white"
        }
        Flickable {
            id: body
            focus: true
            anchors.top: heading.bottom
            anchors.topMargin: 16
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            contentHeight: list.height + 16
            Keys.onPressed: event => { event.accepted = FocusScroll.arrowScroll(body, event, false) }
            KeyboardShortcutList {
                id: list
                width: body.width
                sections: shortcuts.sections
                onDark: true
            }
        }
    }
}
