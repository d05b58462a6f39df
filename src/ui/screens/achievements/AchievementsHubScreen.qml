import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The achievements hub of the settings panel: the rank header, the showcase
// of equipped badges, then the entries to the achievements pages, each shown
// by its condition. Pulling the list down loads it again.
AchievementsPage {
    id: screen
    objectName: "achievementsHubScreen"
    title: L10n.tr.plaudex
    model: hub
    failed: hub.failed
    initialItem: badgesEntry

    // A page that starts from what the hub read (it declares `overview`);
    // the others open with `open` alone.
    function openEntry(key, properties) {
        return screen.open(key, Object.assign({ overview: hub.overview }, properties || {}))
    }

    AchievementsHubScreenModel {
        id: hub
        services: AchievementsScreenServices
    }

    Flickable {
        id: list
        objectName: "achievementsHubList"
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -72) hub.reload()

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            y: -list.contentY - height - 8
            visible: list.contentY < -24
            running: visible
        }

        Column {
            id: column
            width: list.width

            RankHeader {
                objectName: "achievementsRankHeader"
                hasRank: hub.hasRank
                tierColorText: hub.tierColorText
                iconKey: hub.rankIconKey
                titleText: hub.rankTitle
                score: hub.score
                progressPercent: hub.progressPercent
                nextLine: hub.rankNextLine
                hasSummary: hub.hasSummary
                unlocked: hub.summaryUnlocked
                total: hub.summaryTotal
                percentage: hub.percentage
                currentStreak: hub.currentStreak
                bestStreak: hub.bestStreak
            }
            ShowcaseStrip {
                objectName: "achievementsShowcase"
                visible: hub.showcaseTitles.length > 0
                icons: hub.showcaseIcons
                rarities: hub.showcaseRarities
                titles: hub.showcaseTitles
            }
            // Made anew by every retry, which shows the loading state first.
            Loader {
                width: parent.width
                active: hub.showsUnlockToasts && !screen.loading
                visible: active
                sourceComponent: AchievementsUnlockToastsTile {
                    objectName: "achievementsUnlockToastsTile"
                    page: screen
                }
            }
            SettingsListTile {
                id: badgesEntry
                objectName: "achievementsBadgesEntry"
                icon: "military_tech"
                title: L10n.tr.achievementsBadges
                subtitle: L10n.tr.format("achievementsBadgeCount", [hub.badgesUnlocked, hub.badgesTotal])
                tapAction: () => { if (hub.badgesTotal > 0) screen.openEntry("badges") }
            }
            SettingsListTile {
                objectName: "achievementsQuestsEntry"
                visible: hub.showsQuests
                icon: "task_alt"
                title: L10n.tr.achievementsQuests
                subtitle: L10n.tr.format("achievementsQuestCount", [hub.questsDone])
                tapAction: () => screen.openEntry("quests")
            }
            SettingsListTile {
                objectName: "achievementsActivityEntry"
                visible: hub.showsActivity
                icon: "bolt"
                title: L10n.tr.achievementsActivity
                subtitle: L10n.tr.achievementsActivitySubtitle
                tapAction: () => screen.open("activity", {})
            }
            SettingsListTile {
                objectName: "achievementsFriendsEntry"
                visible: hub.showsFriends
                icon: "people_alt"
                title: L10n.tr.friends
                subtitle: L10n.tr.friendsSubtitle
                tapAction: () => screen.open("friends", {})
            }
            SettingsListTile {
                objectName: "achievementsLeaderboardEntry"
                visible: hub.showsLeaderboard
                icon: "leaderboard"
                title: L10n.tr.achievementsLeaderboard
                subtitle: L10n.tr.achievementsLeaderboardSubtitle
                tapAction: () => screen.openEntry("leaderboard")
            }
            SettingsListTile {
                objectName: "achievementsStatsEntry"
                icon: "bar_chart"
                title: L10n.tr.achievementsStats
                subtitle: L10n.tr.achievementsStatsSubtitle
                tapAction: () => screen.open("stats", {})
            }
            SettingsListTile {
                objectName: "achievementsRecapEntry"
                icon: "insights"
                title: L10n.tr.achievementsRecap
                subtitle: L10n.tr.achievementsRecapSubtitle
                tapAction: () => screen.openEntry("recap")
            }
            SettingsListTile {
                objectName: "achievementsLoadoutEntry"
                icon: "backpack"
                title: L10n.tr.achievementsLoadout
                subtitle: L10n.tr.achievementsLoadoutSubtitle
                tapAction: () => screen.open("loadout", {})
            }
            SettingsListTile {
                objectName: "achievementsAppearanceEntry"
                visible: hub.showsAppearance
                icon: "face_retouching_natural"
                title: L10n.tr.achievementsAppearance
                subtitle: L10n.tr.achievementsAppearanceSubtitle
                tapAction: () => {
                    const page = screen.open("appearance", {})
                    // Closing it brings the hub's header up to date.
                    if (page)
                        page.StackView.removed.connect(() => { if (screen.StackView.view) hub.reload() })
                }
            }
            SettingsListTile {
                objectName: "achievementsLibraryCompletionEntry"
                visible: hub.showsLibraryCompletion
                icon: "collections_bookmark"
                title: L10n.tr.achievementsLibraryCompletion
                subtitle: L10n.tr.format("achievementsLibraryCount", [hub.libraryCount])
                tapAction: () => screen.openEntry("library-completion")
            }
        }
    }
}
