import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One user's page: avatar, name, title and presence, the public achievement
// figures (or the note that the profile is private), the equipped badges,
// and the actions the relationship offers.
AchievementsPage {
    id: screen
    objectName: "friendProfileScreen"
    property string userId
    property string userName
    title: userName
    model: profile
    initialItem: profile.canMessage ? messageTile : blockTile

    FriendProfileScreenModel {
        id: profile
        services: AchievementsScreenServices
        userId: screen.userId
        userName: screen.userName
        onChatRequested: (conversationId, title, otherUserId) => {
            const chat = screen.open("chat-thread", { conversationId: conversationId, title: title, isGroup: false,
                                                      otherUserId: otherUserId })
            if (chat)
                chat.StackView.removed.connect(() => profile.chatClosed())
            else
                profile.chatClosed()
        }
        onCloseRequested: screen.closeScreen()
    }

    function removeFriend() {
        screen.confirm(L10n.tr.friendsRemove, L10n.tr.format("friendsRemoveBody", [screen.userName]),
                       ok => { if (ok) profile.remove() })
    }
    function changeBlock() {
        if (profile.blocked)
            screen.confirm(L10n.tr.friendsUnblock, L10n.tr.format("friendsUnblockBody", [screen.userName]),
                           ok => { if (ok) profile.toggleBlocked() })
        else
            screen.confirm(L10n.tr.friendsBlock, L10n.tr.format("friendsBlockBody", [screen.userName]),
                           ok => { if (ok) profile.toggleBlocked() })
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
            spacing: 12

            Row {
                x: 16
                width: parent.width - 32
                spacing: 16
                topPadding: 8
                UserAvatar {
                    userId: screen.userId
                    name: screen.userName
                    radius: 36
                    online: profile.isFriend ? profile.online : undefined
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    width: parent.width - 72 - 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        objectName: "profileName"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: screen.userName
                        font.pixelSize: 24
                        font.weight: Font.DemiBold
                        color: Theme.colors.onSurface
                        elide: Text.ElideRight
                    }
                    Text {
                        visible: profile.customTitle.length > 0
                        width: parent.width
                        textFormat: Text.PlainText
                        text: profile.customTitle
                        font.pixelSize: 15
                        color: FocusTheme.accent
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "profileStatus"
                        visible: profile.isFriend
                        width: parent.width
                        textFormat: Text.PlainText
                        text: profile.statusText
                        font.pixelSize: 14
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                        elide: Text.ElideRight
                    }
                }
            }
            Text {
                objectName: "profileHidden"
                visible: !profile.hasProfile
                width: parent.width
                leftPadding: 16
                rightPadding: 16
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: profile.hiddenText
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 15
            }
            Flow {
                objectName: "profileChips"
                visible: profile.hasProfile
                x: 16
                width: parent.width - 32
                spacing: 8
                StatChip { objectName: "profileBadgeChip"; iconKey: "emoji_events"; label: profile.badgeCountText }
                StatChip { objectName: "profileCompletionChip"; iconKey: "pie_chart"; label: profile.completionText }
                StatChip { objectName: "profileScoreChip"; iconKey: "star"; label: profile.scoreText }
                StatChip { objectName: "profileStreakChip"; iconKey: "local_fire_department"; label: profile.bestStreakText }
            }
            ShowcaseStrip {
                visible: profile.hasProfile && profile.badgeTitles.length > 0
                icons: profile.badgeIcons
                rarities: profile.badgeRarities
                titles: profile.badgeTitles
            }
            Column {
                width: parent.width
                SettingsListTile {
                    id: messageTile
                    objectName: "profileMessageTile"
                    visible: profile.canMessage
                    enabled: !profile.busy
                    icon: "chat"
                    title: L10n.tr.friendsSendMessage
                    tapAction: () => profile.message()
                }
                SettingsListTile {
                    objectName: "profileOpenItemTile"
                    visible: profile.nowPlayingId.length > 0
                    icon: "play_arrow"
                    title: profile.openItemText
                    tapAction: () => screen.openItem(profile.nowPlayingId)
                }
                SettingsListTile {
                    objectName: "profileRemoveTile"
                    visible: profile.canRemove
                    enabled: !profile.busy
                    icon: "person_remove"
                    title: L10n.tr.friendsRemove
                    tapAction: () => screen.removeFriend()
                }
                SettingsListTile {
                    objectName: "profileAddTile"
                    visible: profile.canAdd
                    enabled: !profile.busy
                    icon: "person_add"
                    title: L10n.tr.friendsSendRequest
                    tapAction: () => profile.add()
                }
                SettingsListTile {
                    id: blockTile
                    objectName: "profileBlockTile"
                    enabled: !profile.busy
                    icon: "block"
                    title: profile.blocked ? L10n.tr.friendsUnblock : L10n.tr.friendsBlock
                    tapAction: () => screen.changeBlock()
                }
            }
        }
    }
}
