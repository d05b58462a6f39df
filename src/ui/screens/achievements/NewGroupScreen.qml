import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A new group: its name, at least two of the user's friends ticked, and
// Create group, after which the group's chat takes this page's place.
AchievementsPage {
    id: screen
    objectName: "newGroupScreen"
    title: L10n.tr.chatNewGroup
    initialItem: nameField

    NewGroupScreenModel {
        id: group
        services: AchievementsScreenServices
        onChatOpened: (conversationId, title) => Qt.callLater(() => screen.replaceWith("chat-thread", {
            conversationId: conversationId,
            title: title,
            isGroup: true,
            otherUserId: ""
        }))
        onWriteFailed: message => screen.reportWrite(false, message)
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

            Item {
                width: parent.width
                height: nameField.height + 16
                SocialTextField {
                    id: nameField
                    objectName: "newGroupName"
                    x: 16
                    y: 8
                    width: parent.width - 32
                    hint: L10n.tr.chatGroupName
                    maxLength: group.nameLimit
                    emoji: true
                    text: group.name
                    onEdited: text => group.name = text
                }
            }
            SettingsSectionHeader {
                title: L10n.tr.chatPickMembers
            }
            Text {
                objectName: "newGroupNoFriends"
                visible: !group.hasFriends
                x: 16
                width: parent.width - 32
                topPadding: 12
                bottomPadding: 12
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: L10n.tr.friendsNone
                color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
                font.pixelSize: 14
            }
            Repeater {
                model: group.friends
                PersonTile {
                    id: friendTile
                    required property int index
                    required property var model
                    objectName: "newGroupFriend_" + index
                    userId: model.userId
                    userName: model.userName
                    online: model.online
                    imageUrl: model.imageUrl
                    Accessible.checkable: true
                    Accessible.checked: model.selected
                    action: () => group.toggle(index)
                    trailingPart: Component {
                        AchievementIcon {
                            iconKey: friendTile.model.selected ? "check_box" : "check_box_outline_blank"
                            size: 24
                            color: friendTile.model.selected ? AchievementKit.hueOn(FocusTheme.accent, friendTile.inverted)
                                                             : AchievementKit.secondaryText(friendTile.inverted, FocusTheme.onSurface)
                        }
                    }
                }
            }
            SettingsListTile {
                id: createTile
                objectName: "newGroupCreateTile"
                icon: "group_add"
                title: L10n.tr.chatCreate
                tileEnabled: group.canCreate
                tapAction: () => group.create()
            }
        }
    }
}
