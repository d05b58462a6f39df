import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.L10n

// The loadout: the score bank, the power-ups held (each used after a
// confirmation, one use at a time) and the way into the shop; the loadout
// reads again when the shop closes.
AchievementsPage {
    id: screen
    objectName: "achievementsLoadoutScreen"
    title: L10n.tr.achievementsLoadout
    model: loadout
    failed: !loadout.loaded
    initialItem: powerUps.count > 0 && tv ? powerUps.itemAt(0) : shopEntry

    function askUse(row) {
        if (!loadout.mayUse(row))
            return
        screen.confirm(L10n.tr.achievementsUsePowerUp, L10n.tr.achievementsUsePowerUpBody, ok => {
            if (ok)
                loadout.use(row)
        })
    }
    function openShop() {
        const shop = screen.open("shop", {})
        if (shop)
            shop.StackView.removed.connect(() => { if (loadout) loadout.reload() })
    }

    LoadoutScreenModel {
        id: loadout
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

            ScoreBank { objectName: "loadoutScoreBank"; score: loadout.scoreBank }
            SettingsSectionHeader { title: L10n.tr.achievementsPowerUps }
            Repeater {
                id: powerUps
                model: loadout.powerUps
                PowerUpTile {
                    required property int index
                    required property bool usable
                    required iconName
                    required count
                    required active
                    required name
                    required description
                    objectName: "loadoutPowerUp_" + index
                    use: usable ? () => screen.askUse(index) : null
                }
            }
            SettingsListTile {
                id: shopEntry
                objectName: "loadoutShopEntry"
                icon: "storefront"
                title: L10n.tr.achievementsShop
                subtitle: L10n.tr.achievementsShopSubtitle
                tapAction: () => screen.openShop()
            }
        }
    }
}
