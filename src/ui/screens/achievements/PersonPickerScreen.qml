import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Picks a person: for a new chat, a friend whose one-to-one chat then takes
// this page's place; for a group, a friend not in it yet, who is added
// (the page closes). A failure is said here and another person can be picked.
AchievementsPage {
    id: screen
    objectName: "personPickerScreen"
    title: picker.title
    initialItem: people.count > 0 ? people.itemAt(0) : null

    property int purpose: PersonPickerScreenModel.NewChat
    property string conversationId
    property var excludedIds: []
    // The page left the navigator (picked, or backed out of).
    signal closed()
    StackView.onRemoved: closed()

    PersonPickerScreenModel {
        id: picker
        services: AchievementsScreenServices
        purpose: screen.purpose
        conversationId: screen.conversationId
        excludedIds: screen.excludedIds
        // The chat takes the picker's place: back from it returns to the chats.
        onChatOpened: (conversationId, title, otherUserId) => Qt.callLater(() => screen.replaceWith("chat-thread", {
            conversationId: conversationId,
            title: title,
            isGroup: false,
            otherUserId: otherUserId
        }))
        onNoticeRequested: text => screen.say(text)
        onWriteFailed: message => screen.reportWrite(false, message)
        onCloseRequested: Qt.callLater(() => screen.closeScreen())
    }

    Flickable {
        id: list
        anchors.fill: parent
        visible: people.count > 0
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: list.width
            Repeater {
                id: people
                model: picker.people
                PersonTile {
                    required property int index
                    required property var model
                    objectName: "pickPerson_" + index
                    userId: model.userId
                    userName: model.userName
                    imageUrl: model.imageUrl
                    action: () => picker.pick(index)
                }
            }
        }
    }
    Text {
        objectName: "personPickerEmpty"
        visible: people.count === 0
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        text: picker.emptyText
        color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
        font.pixelSize: 14
    }
}
