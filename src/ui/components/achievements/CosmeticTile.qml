import QtQuick
import TarvoTV
import TarvoTV.L10n

// An avatar or rank title of the appearance screen: preview icon, name, and
// "Equipped" (with a check), "Owned", its price, or the milestone it is
// earned at with the lifetime-score progress. Held ones can be equipped,
// free-to-buy ones bought while the score bank covers the price; nothing
// while busy.
AchievementRow {
    id: tile
    property bool avatar: true
    property string cosmeticId
    property string displayName
    property string previewIcon
    property int priceScore: 0
    property int milestoneScore: 0
    // The loadout: owned ids hold this one, the equipped id of its kind.
    property bool owned: false
    property string equippedId
    property int lifetimeScore: 0
    property int scoreBank: 0
    property bool busy: false
    // function() each.
    property var equip: null
    property var buy: null
    readonly property var state_: AchievementKit.cosmeticState(avatar, cosmeticId, priceScore, milestoneScore,
                                                                               owned, equippedId, lifetimeScore, scoreBank, busy)
    readonly property color accent: AchievementKit.hueOn(FocusTheme.accent, inverted)
    readonly property color secondary: AchievementKit.secondaryText(inverted, FocusTheme.onSurface)

    action: state_.action === AchievementKit.CosmeticEquip ? equip : state_.action === AchievementKit.CosmeticBuy ? buy : null
    title: displayName
    threeLine: state_.status === AchievementKit.CosmeticMilestone

    leading: Component { TileIcon { name: tile.previewIcon; iconColor: tile.accent; inverted: tile.inverted } }
    subtitle: tile.state_.status === AchievementKit.CosmeticNothing ? null : statusPart
    trailing: tile.state_.showsCheck ? checkPart : tile.state_.showsPrice ? pricePart : null

    Component {
        id: statusPart
        Column {
            Text {
                textFormat: Text.PlainText
                text: tile.state_.status === AchievementKit.CosmeticEquipped ? L10n.tr.achievementsEquipped
                    : tile.state_.status === AchievementKit.CosmeticOwned ? L10n.tr.achievementsOwned
                    : L10n.tr.format("achievementsEarnedAt", [tile.milestoneScore])
                font.pixelSize: 12
                color: tile.state_.status === AchievementKit.CosmeticEquipped ? tile.accent : tile.secondary
            }
            Item { width: 1; height: 6; visible: tile.state_.status === AchievementKit.CosmeticMilestone }
            AchievementProgressBar {
                visible: tile.state_.status === AchievementKit.CosmeticMilestone
                width: parent.width
                value: tile.state_.milestoneProgress
                color: tile.accent
                inverted: tile.inverted
            }
        }
    }
    Component { id: checkPart; AchievementIcon { iconKey: "check"; size: 22; color: tile.accent } }
    Component {
        id: pricePart
        Text {
            textFormat: Text.PlainText
            text: L10n.tr.format("achievementsScore", [tile.priceScore])
            font.pixelSize: 12
            color: tile.state_.affordable ? tile.accent : tile.secondary
        }
    }
}
