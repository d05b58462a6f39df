import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Still Watching?": Continue (focused) or Stop. Finishes with true, false,
// or nothing when Back closes it; tapping beside it does nothing.
FocusRestoringDialog {
    id: dialog
    objectName: "stillWatchingDialog"
    barrierDismissible: false
    width: Math.min(360, parent ? parent.width - 48 : 360)

    Item {
        width: dialog.width
        implicitHeight: content.implicitHeight + 48
        height: implicitHeight
        AdaptiveGlass { anchors.fill: parent; radius: 24 }
        Rectangle { anchors.fill: parent; radius: 24; color: Theme.withOpacity(Theme.colors.surface, 0.82) }
        Column {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            spacing: 14
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 54; height: 54; radius: 27
                color: Theme.withOpacity(Theme.colors.accent, 0.15)
                border.color: Theme.withOpacity(Theme.colors.accent, 0.6)
                border.width: 1
                SfSymbol { anchors.centerIn: parent; icon: "visibility"; size: 26; color: Theme.colors.accent }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L10n.tr.stillWatching
                textFormat: Text.PlainText
                color: Theme.colors.onSurface
                font.pixelSize: 19
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L10n.tr.stillWatchingContent
                textFormat: Text.PlainText
                color: Theme.withOpacity(Theme.colors.onSurface, 0.62)
                font.pixelSize: 14
                lineHeight: 1.5
            }
            DialogButton {
                id: continueButton
                objectName: "stillWatchingContinue"
                width: parent.width
                text: L10n.tr.stillWatchingContinue
                filled: true
                focus: true
                KeyNavigation.down: stopButton
                onActivated: dialog.closeWith(true)
            }
            DialogButton {
                id: stopButton
                objectName: "stillWatchingStop"
                width: parent.width
                text: L10n.tr.stillWatchingStop
                KeyNavigation.up: continueButton
                onActivated: dialog.closeWith(false)
            }
        }
    }
    onOpened: continueButton.forceActiveFocus()

    component DialogButton: FocusScope {
        id: button
        property string text
        property bool filled: false
        signal activated()
        height: 44
        Keys.onPressed: event => {
            if (!event.isAutoRepeat && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                        || event.key === Qt.Key_Select || event.key === Qt.Key_Space)) {
                button.activated()
                event.accepted = true
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: button.filled ? Theme.colors.accent : (button.activeFocus ? "#1FFFFFFF" : "transparent")
            border.width: button.activeFocus ? 2 : 0
            border.color: "white"
        }
        Text {
            anchors.centerIn: parent
            text: button.text
            textFormat: Text.PlainText
            color: button.filled ? Theme.colors.onAccent : Theme.withOpacity(Theme.colors.onSurface, 0.6)
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        MouseArea { anchors.fill: parent; onClicked: button.activated() }
    }
}
