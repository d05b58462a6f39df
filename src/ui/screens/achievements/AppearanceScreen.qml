import QtQuick
import TarvoTV
import TarvoTV.L10n

// The appearance page: avatars and rank titles by tab, with the score bank;
// a held one is worn (or taken off) at once, one for sale is bought after a
// confirmation, a milestone one is earned, never bought.
AchievementsPage {
    id: screen
    objectName: "achievementsAppearanceScreen"
    title: L10n.tr.achievementsAppearance
    model: appearance
    failed: !appearance.loaded
    initialItem: appearance.empty ? null : tabs.pills

    function askBuy(row) {
        if (!appearance.mayBuy(row))
            return
        screen.confirm(L10n.tr.achievementsBuyConfirm, L10n.tr.achievementsBuyConfirmBody, ok => {
            if (ok)
                appearance.buy(row)
        })
    }

    AppearanceScreenModel {
        id: appearance
        services: AchievementsScreenServices
    }

    Text {
        objectName: "appearanceEmpty"
        visible: appearance.empty
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        text: L10n.tr.achievementsAppearanceEmpty
        font.pixelSize: 15
        color: FocusTheme.onSurface
    }

    Flickable {
        id: list
        visible: !appearance.empty
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: list.width
            topPadding: 8

            AchievementTabStrip {
                id: tabs
                objectName: "appearanceTabs"
                labels: [L10n.tr.achievementsAvatars, L10n.tr.achievementsTitles]
                selectedIndex: appearance.kind === AppearanceScreenModel.Titles ? 1 : 0
                onChangeRequested: index => appearance.selectKind(index)
            }
            ScoreBank { objectName: "appearanceScoreBank"; score: appearance.scoreBank }
            Item { width: 1; height: 8 }
            Repeater {
                id: cosmetics
                model: appearance.cosmetics
                CosmeticTile {
                    required property int index
                    required avatar
                    required cosmeticId
                    required displayName
                    required previewIcon
                    required priceScore
                    required milestoneScore
                    required owned
                    objectName: "appearanceCosmetic_" + index
                    equippedId: appearance.equippedId
                    lifetimeScore: appearance.lifetimeScore
                    scoreBank: appearance.scoreBank
                    busy: appearance.busy
                    equip: () => appearance.wear(index)
                    buy: () => screen.askBuy(index)
                }
            }
        }
    }
}
