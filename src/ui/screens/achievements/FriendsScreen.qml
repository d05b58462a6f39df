import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The friends page: messages, friend requests, finding people and privacy,
// then the friends online and offline. A friends list the service already
// holds shows at once while it is refreshed.
AchievementsPage {
    id: screen
    objectName: "friendsScreen"
    title: L10n.tr.friends
    // The spinner and retry form only while no friends list is known.
    model: QtObject {
        readonly property bool loading: friends.loading && !friends.hasList
        function retry() { friends.retry() }
    }
    failed: !friends.hasList
    failedText: L10n.tr.friendsLoadFailed
    initialItem: messagesTile

    FriendsScreenModel {
        id: friends
        services: AchievementsScreenServices
    }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        // Pulled down past its top and let go: the lists are refreshed.
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -64) friends.refresh()

        Column {
            id: column
            width: list.width

            SettingsListTile {
                id: messagesTile
                objectName: "friendsMessagesTile"
                icon: "forum"
                title: L10n.tr.friendsMessages
                subtitle: friends.unreadSubtitle
                tapAction: () => screen.open("chats", {})
            }
            SettingsListTile {
                objectName: "friendsRequestsTile"
                visible: !friends.simpleMode
                icon: "group_add"
                title: L10n.tr.friendsRequests
                subtitle: friends.requestsSubtitle
                tapAction: () => screen.open("friend-requests", {})
            }
            SettingsListTile {
                objectName: "friendsAddTile"
                visible: !friends.simpleMode
                icon: "person_search"
                title: L10n.tr.friendsAdd
                subtitle: L10n.tr.friendsAddSubtitle
                tapAction: () => screen.open("find-people", {})
            }
            SettingsListTile {
                objectName: "friendsPrivacyTile"
                icon: "privacy_tip"
                title: L10n.tr.friendsPrivacy
                subtitle: L10n.tr.friendsPrivacySubtitle
                tapAction: () => screen.open("privacy", {})
            }
            Text {
                objectName: "friendsNone"
                visible: friends.noFriends
                width: parent.width
                padding: 16
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: L10n.tr.friendsNone
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 15
            }
            SettingsSectionHeader {
                visible: friends.online.count > 0
                title: L10n.tr.friendsOnline
            }
            Repeater {
                model: friends.online
                delegate: friendTile
            }
            SettingsSectionHeader {
                visible: friends.offline.count > 0
                title: L10n.tr.friendsOffline
            }
            Repeater {
                model: friends.offline
                delegate: friendTile
            }
        }
    }

    Component {
        id: friendTile
        FriendTile {
            required property var model
            objectName: "friendTile_" + model.userId
            userId: model.userId
            userName: model.userName
            online: model.online
            statusText: model.status
            badgeIcons: model.badgeIcons
            badgeRarities: model.badgeRarities
            action: () => screen.open("friend-profile", { userId: model.userId, userName: model.userName })
        }
    }
}
