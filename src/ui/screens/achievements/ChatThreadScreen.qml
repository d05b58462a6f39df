import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One chat of the achievements plugin: its messages with the newest at the
// bottom, and the composer. Opened with a conversation id, and for a
// one-to-one chat the other user's id and name as the title; given only the
// conversation id it takes the rest from the chats the service knows.
FocusScope {
    id: screen
    objectName: "chatThreadScreen"

    property string conversationId
    property string title
    property bool isGroup: false
    property string otherUserId
    property var host: null
    readonly property alias chat: chat

    ChatThreadScreenModel {
        id: chat
        services: AchievementsScreenServices
        conversationId: screen.conversationId
        title: screen.title
        isGroup: screen.isGroup
        otherUserId: screen.otherUserId
    }
    Component.onCompleted: chat.open()

    Rectangle {
        anchors.fill: parent
        color: FocusTheme.surface
    }
    SettingsAppBar {
        id: bar
        width: parent.width
        title: chat.shownTitle
        leadingName: L10n.tr.back
        onLeadingPressed: if (screen.host) screen.host.popScreen()
    }
    BusyIndicator {
        anchors.centerIn: parent
        visible: chat.state === ChatThreadScreenModel.Loading
        running: visible
    }
}
