import QtQuick
import TarvoTV
import TarvoTV.L10n

// One entry of the activity feed: the badge's icon in its rarity colour,
// "<user> unlocked <badge>" and, when it has a time, the relative time.
AchievementRow {
    id: tile
    property string userName
    property string badgeTitle
    property string rarity
    property string iconName
    property string timeText

    title: L10n.tr.format("achievementsActivityUnlocked", [userName, badgeTitle])
    titleLines: 2
    leading: Component {
        TileIcon { name: tile.iconName; iconColor: AchievementKit.hueOn(AchievementKit.rarityColor(tile.rarity), tile.inverted); inverted: tile.inverted }
    }
    subtitle: tile.timeText.length > 0 ? timePart : null
    Component {
        id: timePart
        Text {
            textFormat: Text.PlainText
            text: tile.timeText
            font.pixelSize: 12
            color: AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
        }
    }
}
