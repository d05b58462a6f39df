import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The chats list: a new one-to-one chat with a picked friend, a new group,
// then the user's conversations as the achievements service holds them
// (redrawn whenever it notifies); each opens its chat.
AchievementsPage {
    id: screen
    objectName: "chatsScreen"
    title: L10n.tr.friendsMessages
    initialItem: newChatTile

    ChatsScreenModel {
        id: chats
        services: AchievementsScreenServices
    }

    // Back on this page with the keys nowhere in it (the page that had them,
    // a picker that gave way to a chat, is gone): the first tile takes them.
    StackView.onActivated: Qt.callLater(() => {
        let item = screen.Window.activeFocusItem
        while (item && item !== column)
            item = item.parent
        if (!item && screen.visible)
            newChatTile.forceActiveFocus()
    })

    function openThread(row) {
        const thread = chats.threads.get(row)
        screen.open("chat-thread", {
            conversationId: thread.conversationId,
            title: thread.otherUserName,
            isGroup: thread.isGroup,
            otherUserId: thread.isGroup ? "" : thread.otherUserId
        })
    }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: list.width

            SettingsListTile {
                id: newChatTile
                objectName: "chatsNewMessageTile"
                icon: "add_comment"
                title: L10n.tr.chatNew
                subtitle: L10n.tr.chatNewSubtitle
                tapAction: () => screen.open("new-chat", {})
            }
            SettingsListTile {
                objectName: "chatsNewGroupTile"
                icon: "group_add"
                title: L10n.tr.chatNewGroup
                subtitle: L10n.tr.chatNewGroupSubtitle
                tapAction: () => screen.open("new-group", {})
            }
            Text {
                objectName: "chatsNone"
                visible: chats.empty
                x: 16
                width: parent.width - 32
                topPadding: 24
                bottomPadding: 24
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: L10n.tr.chatNone
                color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
                font.pixelSize: 14
            }
            Repeater {
                model: chats.threads
                ThreadTile {
                    required property int index
                    required property var model
                    objectName: "chatsThread_" + index
                    otherUserId: model.otherUserId
                    otherUserName: model.otherUserName
                    isGroup: model.isGroup
                    unreadCount: model.unreadCount
                    previewText: model.previewText
                    timeText: model.timeText
                    imageUrl: model.imageUrl
                    open: () => screen.openThread(index)
                }
            }
        }
    }
}
