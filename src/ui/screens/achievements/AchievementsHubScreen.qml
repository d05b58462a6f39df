import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The achievements hub of the settings panel: the user's rank with its
// score, the way to the next rank, the badges earned and the watch streak.
AchievementsPage {
    id: screen
    objectName: "achievementsHubScreen"
    title: L10n.tr.plaudex
    model: hub
    failed: hub.failed
    initialItem: rankTile

    AchievementsHubScreenModel {
        id: hub
        services: AchievementsScreenServices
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
                id: rankTile
                objectName: "achievementsRankTile"
                title: hub.tierName
                subtitle: L10n.tr.format("achievementsScore", [hub.score])
                icon: "military_tech"
                trailing: Component { Item {} }
            }
            SettingsListTile {
                objectName: "achievementsNextRankTile"
                title: hub.topRank ? L10n.tr.achievementsTopRank
                                   : L10n.tr.format("achievementsPointsToNextRank", [hub.pointsToNext, hub.nextTierName])
                icon: "trending_up"
                trailing: Component { Item {} }
            }
            SettingsListTile {
                objectName: "achievementsBadgesTile"
                title: L10n.tr.achievementsBadges
                subtitle: L10n.tr.format("achievementsBadgeCount", [hub.badgesEarned, hub.badgesTotal])
                icon: "emoji_events"
                trailing: Component { Item {} }
            }
            SettingsListTile {
                objectName: "achievementsStreakTile"
                visible: hub.currentStreak > 0
                title: L10n.tr.achievementsStreak
                subtitle: L10n.tr.format("achievementsCurrentStreak", [hub.currentStreak])
                icon: "local_fire_department"
                trailing: Component { Item {} }
            }
        }
    }
}
