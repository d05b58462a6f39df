import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One chat of the achievements plugin: its messages with the newest at the
// bottom, and the composer. Opened with a conversation id, and for a
// one-to-one chat the other user's id and name as the title; given only the
// conversation id it takes the rest from the chats the service knows.
AchievementsPage {
    id: screen
    objectName: "chatThreadScreen"

    property string conversationId
    property bool isGroup: false
    property string otherUserId
    readonly property alias chat: chat

    model: chat
    failed: chat.state === ChatThreadScreenModel.Failed
    failedText: L10n.tr.friendsLoadFailed

    ChatThreadScreenModel {
        id: chat
        services: AchievementsScreenServices
        conversationId: screen.conversationId
        title: screen.title
        isGroup: screen.isGroup
        otherUserId: screen.otherUserId
    }
    // A group's own title replaces the one it was opened with once loaded;
    // a chat opened by its id alone gets the name from the known chats.
    Connections {
        target: chat
        function onShownTitleChanged() { screen.title = chat.shownTitle }
    }
    Component.onCompleted: if (chat.shownTitle.length > 0) screen.title = chat.shownTitle

    Text {
        objectName: "chatNone"
        anchors.centerIn: parent
        visible: chat.state === ChatThreadScreenModel.Empty
        textFormat: Text.PlainText
        text: L10n.tr.chatNone
        color: FocusTheme.onSurface
    }
}
