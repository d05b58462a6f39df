import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The inbox of the messages the server's administrator published: cards that
// expand to the full text, unread dots and "Mark all as read".
FocusRestoringDialog {
    id: dialog
    onClosed: AppDialogs.serverMessagesClosed()
    onOpened: focusTimer.start()
    Timer { id: focusTimer; interval: 0; onTriggered: { const c = cards.itemAt(0); if (c) c.forceActiveFocus() } }

    ServerMessagesModel { id: inbox }

    Rectangle {
        width: ChromeFormat.messagesDialogWidth(dialog.parent ? dialog.parent.width : 800)
        height: Math.min((dialog.parent ? dialog.parent.height : 800) - 80, column.implicitHeight + 40)
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.95)
        Flickable {
            anchors.fill: parent
            anchors.topMargin: 20
            anchors.bottomMargin: 20
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                width: parent.width
                Text {
                    leftPadding: 24; bottomPadding: 8
                    text: L10n.tr.serverMessages
                    color: Theme.colors.onSurface; font.pixelSize: 20; font.weight: Font.DemiBold
                }
                Text {
                    visible: cards.count === 0
                    leftPadding: 24; rightPadding: 24; topPadding: 12; bottomPadding: 20
                    text: L10n.tr.serverMessagesEmpty
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.6); font.pixelSize: 14
                }
                Column {
                    x: 16
                    width: parent.width - 32
                    topPadding: 4
                    bottomPadding: 4
                    spacing: 8
                    Repeater {
                        id: cards
                        model: inbox
                        delegate: MessageCard { width: parent.width; onMarkRead: id => inbox.markRead(id) }
                    }
                }
                Item {
                    visible: inbox.unreadCount > 0
                    width: parent.width
                    height: visible ? markAll.implicitHeight + 8 : 0
                    ChromeButton {
                        id: markAll
                        x: 16; y: 8
                        text: L10n.tr.serverMessagesMarkAllRead
                        minHeight: 36
                        fontSize: 13
                        pressAction: () => inbox.markAllRead()
                    }
                }
            }
        }
    }
}
