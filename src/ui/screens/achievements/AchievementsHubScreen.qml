import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The achievements hub of the settings panel: the user's rank with its
// score, the way to the next rank, the badges earned and the watch streak.
SettingsCategoryPage {
    id: screen
    objectName: "achievementsHubScreen"
    heading: L10n.tr.plaudex
    initialItem: hub.state === AchievementsHubScreenModel.Failed ? retryTile : rankTile

    AchievementsHubScreenModel {
        id: hub
        services: AchievementsScreenServices
    }

    Item {
        objectName: "achievementsLoading"
        visible: hub.state === AchievementsHubScreenModel.Loading
        width: parent ? parent.width : 0
        height: 96
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }
    SettingsListTile {
        id: retryTile
        objectName: "achievementsRetryTile"
        visible: hub.state === AchievementsHubScreenModel.Failed
        title: L10n.tr.achievementsLoadFailed
        subtitle: L10n.tr.retry
        icon: "refresh"
        tapAction: () => hub.reload()
    }
    SettingsListTile {
        id: rankTile
        objectName: "achievementsRankTile"
        visible: hub.state === AchievementsHubScreenModel.Loaded
        title: hub.tierName
        subtitle: L10n.tr.format("achievementsScore", [hub.score])
        icon: "military_tech"
        trailing: Component { Item {} }
    }
    SettingsListTile {
        objectName: "achievementsNextRankTile"
        visible: hub.state === AchievementsHubScreenModel.Loaded
        title: hub.topRank ? L10n.tr.achievementsTopRank
                           : L10n.tr.format("achievementsPointsToNextRank", [hub.pointsToNext, hub.nextTierName])
        icon: "trending_up"
        trailing: Component { Item {} }
    }
    SettingsListTile {
        objectName: "achievementsBadgesTile"
        visible: hub.state === AchievementsHubScreenModel.Loaded
        title: L10n.tr.achievementsBadges
        subtitle: L10n.tr.format("achievementsBadgeCount", [hub.badgesEarned, hub.badgesTotal])
        icon: "emoji_events"
        trailing: Component { Item {} }
    }
    SettingsListTile {
        objectName: "achievementsStreakTile"
        visible: hub.state === AchievementsHubScreenModel.Loaded && hub.currentStreak > 0
        title: L10n.tr.achievementsStreak
        subtitle: L10n.tr.format("achievementsCurrentStreak", [hub.currentStreak])
        icon: "local_fire_department"
        trailing: Component { Item {} }
    }
}
