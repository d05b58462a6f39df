import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A modal dialog that gives focus back to where it was when it closes. A
// back key closes it (left to a focused text field), its key-up is swallowed,
// and one press never closes two things.
Popup {
    id: dialog
    property var result: undefined
    property bool barrierDismissible: true
    property color barrierColor: Theme.withOpacity(Theme.colors.scrim, 0.6)
    property bool textFieldKeepsBack: true
    default property alias body: holder.data
    signal finished(var result)

    function closeWith(value) {
        result = value
        close()
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    padding: 0
    closePolicy: barrierDismissible ? Popup.CloseOnPressOutside : Popup.NoAutoClose
    Overlay.modal: Rectangle { color: dialog.barrierColor }
    background: Item { }

    DialogFocusGuard {
        id: guard
        container: dialog.contentItem ? dialog.contentItem.parent : null
        textFieldKeepsBack: dialog.textFieldKeepsBack
        onCloseRequested: dialog.close()
    }
    onAboutToShow: {
        result = undefined
        guard.opened()
    }
    onClosed: {
        guard.closed()
        finished(result)
    }

    contentItem: FocusScope {
        implicitWidth: holder.childrenRect.width
        implicitHeight: holder.childrenRect.height
        focus: true
        // A popup sits on the window's overlay, outside the mirrored page:
        // it mirrors its content itself.
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        Keys.onPressed: event => { event.accepted = guard.handleKey(event.key, event.isAutoRepeat ? 1 : 0) }
        Keys.onReleased: event => { event.accepted = guard.handleKey(event.key, 2) }
        Item { id: holder; anchors.fill: parent }
    }
}
