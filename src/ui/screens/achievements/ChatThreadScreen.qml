import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One chat of the achievements plugin: its messages with the newest at the
// bottom, the editing bar while a message is edited, and the composer with
// its emoji panel. Opened with a conversation id, and for a one-to-one chat
// the other user's id and name as the title; given only the conversation id
// it takes the rest from the chats the service knows. The bar's button
// opens the group's details, or for a one-to-one chat clear and block.
AchievementsPage {
    id: screen
    objectName: "chatThreadScreen"

    property string conversationId
    property bool isGroup: false
    property string otherUserId
    readonly property alias chat: chat
    readonly property alias messageList: list
    readonly property alias composer: composer
    readonly property alias photoPicker: picker

    model: chat
    failed: chat.state === ChatThreadScreenModel.Failed
    failedText: L10n.tr.friendsLoadFailed
    initialItem: composer.field

    ChatThreadScreenModel {
        id: chat
        services: AchievementsScreenServices
        conversationId: screen.conversationId
        title: screen.title
        isGroup: screen.isGroup
        otherUserId: screen.otherUserId
        onCloseRequested: screen.closeScreen()
    }
    // A group's own title replaces the one it was opened with once loaded;
    // a chat opened by its id alone gets the name from the known chats.
    Connections {
        target: chat
        function onShownTitleChanged() { screen.title = chat.shownTitle }
    }
    Component.onCompleted: if (chat.shownTitle.length > 0) screen.title = chat.shownTitle

    actions: [
        ChatIconButton {
            objectName: "chatOptionsButton"
            iconKey: screen.isGroup ? "info" : "more_vert"
            tooltip: screen.isGroup ? L10n.tr.chatGroupInfo : L10n.tr.more
            onActivated: screen.conversationOptions()
            KeyNavigation.down: composer.field
        }
    ]

    function messageOptions(row, messageId) {
        const choices = chat.messageChoices(row)
        if (choices.length === 0)
            return
        screen.choose(L10n.tr.chatMessageOptions, choices, value => {
            if (value === "view") {
                const bubble = list.itemAtIndex(row)
                if (bubble)
                    bubble.showPhoto()
            } else if (value === "edit") {
                chat.startEditing(row)
                composer.field.forceActiveFocus()
            } else if (value === "delete") {
                screen.confirm(L10n.tr.delete_, L10n.tr.chatDeleteBody, yes => { if (yes) chat.deleteMessage(messageId) })
            }
        })
    }
    function conversationOptions() {
        if (screen.isGroup) {
            const info = screen.open("group-info", { conversationId: screen.conversationId })
            if (info) {
                info.StackView.removed.connect(() => {
                    if (info.leftGroup === true)
                        screen.closeScreen()
                    else
                        chat.reload()
                })
            }
            return
        }
        screen.choose(screen.title, chat.conversationChoices(), value => {
            if (value === "clear")
                screen.confirm(L10n.tr.chatClear, L10n.tr.chatClearBody, yes => { if (yes) chat.clearConversation() })
            else if (value === "block")
                screen.confirm(L10n.tr.friendsBlock, L10n.tr.format("friendsBlockBody", [screen.title]),
                               yes => { if (yes) chat.blockOther() })
        })
    }

    Item {
        anchors.fill: parent

        Text {
            objectName: "chatNone"
            anchors.centerIn: list
            visible: chat.state === ChatThreadScreenModel.Empty
            textFormat: Text.PlainText
            text: L10n.tr.chatNone
            color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
            font.pixelSize: 15
        }

        ListView {
            id: list
            objectName: "chatMessageList"
            anchors.top: parent.top
            anchors.bottom: composer.top
            width: parent.width
            clip: true
            verticalLayoutDirection: ListView.BottomToTop
            spacing: 2
            topMargin: 8
            bottomMargin: 8
            cacheBuffer: 400
            // Bubbles leaving the view are given the next messages.
            reuseItems: true
            keyNavigationEnabled: true
            activeFocusOnTab: count > 0
            boundsBehavior: Flickable.StopAtBounds
            model: chat.messages
            Accessible.role: Accessible.List
            Accessible.name: screen.title
            // Down from the newest message, and past it, goes to the composer.
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Down && currentIndex <= 0) {
                    composer.field.forceActiveFocus()
                    event.accepted = true
                }
            }
            delegate: MessageBubble {
                id: bubble
                required property int index
                required property var model
                readonly property string messageId: model.messageId
                senderName: model.senderName
                text: model.text
                timeLine: model.timeLine
                own: model.own
                showSender: model.showSender
                isRead: model.isRead
                hasPicture: model.hasPicture
                pictureBytes: model.pictureBytes
                pictureLoadFailed: model.pictureFailed
                width: ListView.view.width - 24
                x: 12
                focus: ListView.isCurrentItem
                action: own ? (() => screen.messageOptions(bubble.index, bubble.messageId)) : null
                onActiveFocusChanged: if (activeFocus) list.currentIndex = index
            }
        }

        ChatComposer {
            id: composer
            anchors.bottom: parent.bottom
            width: parent.width
            focus: true
            chat: chat
            services: AchievementsScreenServices
            onAttachRequested: picker.open()
            // Up from the composer goes to the newest message.
            Keys.onUpPressed: event => {
                if (list.count === 0)
                    return
                list.currentIndex = 0
                list.positionViewAtIndex(0, ListView.Contain)
                list.forceActiveFocus()
            }
        }
    }

    FileDialog {
        id: picker
        objectName: "chatPhotoPicker"
        title: L10n.tr.chatAttach
        nameFilters: ["PNG, JPEG, GIF, WebP (*.png *.jpg *.jpeg *.gif *.webp *.PNG *.JPG *.JPEG *.GIF *.WEBP)"]
        onAccepted: chat.attach(selectedFile)
    }
}
