import QtQuick
import TarvoTV
import TarvoTV.L10n

// The daily and weekly quests the hub passed, each set followed by its
// reroll row; a reroll asks first and swaps the whole set.
AchievementsPage {
    id: screen
    objectName: "achievementsQuestsScreen"
    title: L10n.tr.achievementsQuests
    model: quests

    property var overview: null

    function askReroll(weekly) {
        if (!quests.canReroll(weekly))
            return
        screen.confirm(L10n.tr.achievementsRerollConfirm, L10n.tr.achievementsRerollConfirmBody,
                       yes => { if (yes) quests.reroll(weekly) })
    }

    AchievementsQuestsScreenModel {
        id: quests
        services: AchievementsScreenServices
        overview: screen.overview
    }

    Flickable {
        id: list
        objectName: "achievementsQuestList"
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: list.width

            SettingsSectionHeader {
                visible: quests.daily.count > 0
                title: L10n.tr.achievementsDailyQuests
            }
            Repeater {
                model: quests.daily
                delegate: QuestRowTile {}
            }
            RerollRow {
                objectName: "achievementsRerollDaily"
                visible: quests.daily.count > 0
                weekly: false
            }
            SettingsSectionHeader {
                visible: quests.weekly.count > 0
                title: L10n.tr.achievementsWeeklyQuests
            }
            Repeater {
                model: quests.weekly
                delegate: QuestRowTile {}
            }
            RerollRow {
                objectName: "achievementsRerollWeekly"
                visible: quests.weekly.count > 0
                weekly: true
            }
        }
    }

    component QuestRowTile: QuestTile {
        required property var model
        objectName: "achievementsQuest_" + model.questId
        questTitle: model.title
        description: model.description
        iconName: model.icon
        reward: model.reward
        current: model.current
        target: model.target
        completed: model.completed
    }

    component RerollRow: SettingsListTile {
        property bool weekly: false
        readonly property int rerollsLeft: weekly ? quests.weeklyRerollsLeft : quests.dailyRerollsLeft
        icon: "casino"
        title: weekly ? L10n.tr.achievementsRerollWeekly : L10n.tr.achievementsRerollDaily
        subtitle: rerollsLeft > 0 ? L10n.tr.achievementsRerollOffer
                           : (weekly ? L10n.tr.achievementsRerollSpentWeekly : L10n.tr.achievementsRerollSpentDaily)
        tapAction: rerollsLeft >= 1 && !quests.busy ? () => screen.askReroll(weekly) : null
    }
}
