import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// What friends see of the user, message banners with their mute during
// playback, and the blocked users (each unblocked after a confirmation).
AchievementsPage {
    id: screen
    objectName: "socialPrivacyScreen"
    title: L10n.tr.friendsPrivacy
    model: privacy
    failed: !privacy.hasPrivacy
    failedText: L10n.tr.friendsLoadFailed
    initialItem: appearOffline

    SocialPrivacyScreenModel {
        id: privacy
        services: AchievementsScreenServices
    }

    function unblock(userId, userName) {
        screen.confirm(L10n.tr.friendsUnblock, L10n.tr.format("friendsUnblockBody", [userName]),
                       ok => { if (ok) privacy.unblock(userId) })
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

            SocialPrivacySwitchTile {
                id: appearOffline
                objectName: "privacyAppearOffline"
                icon: "visibility_off"
                title: L10n.tr.friendsAppearOffline
                subtitle: L10n.tr.friendsAppearOfflineSubtitle
                checked: privacy.appearOffline
                onToggled: value => privacy.setFlag(SocialPrivacyScreenModel.AppearOffline, value)
            }
            SocialPrivacySwitchTile {
                objectName: "privacyHideNowPlaying"
                icon: "tv_off"
                title: L10n.tr.friendsHideNowPlaying
                subtitle: L10n.tr.friendsHideNowPlayingSubtitle
                checked: privacy.hideNowPlaying
                onToggled: value => privacy.setFlag(SocialPrivacyScreenModel.HideNowPlaying, value)
            }
            SocialPrivacySwitchTile {
                objectName: "privacyHideLastWatched"
                icon: "history_toggle_off"
                title: L10n.tr.friendsHideLastWatched
                subtitle: L10n.tr.friendsHideLastWatchedSubtitle
                checked: privacy.hideLastWatched
                onToggled: value => privacy.setFlag(SocialPrivacyScreenModel.HideLastWatched, value)
            }
            SocialPrivacySwitchTile {
                objectName: "privacyMessageNotifications"
                icon: "notifications"
                title: L10n.tr.friendsMessageNotifications
                subtitle: L10n.tr.friendsMessageNotificationsSubtitle
                checked: privacy.messageNotifications
                onToggled: value => privacy.setFlag(SocialPrivacyScreenModel.MessageNotifications, value)
            }
            SocialPrivacySwitchTile {
                objectName: "privacyMuteDuringPlayback"
                visible: privacy.messageNotifications
                icon: "do_not_disturb_on"
                title: L10n.tr.friendsMuteDuringPlayback
                subtitle: L10n.tr.friendsMuteDuringPlaybackSubtitle
                checked: privacy.muteDuringPlayback
                onToggled: value => privacy.setMuteDuringPlayback(value)
            }
            SettingsSectionHeader {
                visible: privacy.blocked.count > 0
                title: L10n.tr.friendsBlocked
            }
            Repeater {
                model: privacy.blocked
                delegate: PersonTile {
                    required property var model
                    objectName: "blockedUser_" + model.userId
                    userId: model.userId
                    userName: model.userName
                    subtitleText: L10n.tr.friendsUnblock
                    action: () => screen.unblock(model.userId, model.userName)
                }
            }
        }
    }
}
