import QtQuick
import TarvoTV

// A friend: a person tile whose subtitle is the friend's status
// (achievement_rules::friendStatus) and whose trailing part shows the first
// three equipped badges' icons in their rarity colours.
PersonTile {
    id: friendTile
    property string statusText
    // The equipped badges' icon names and rarities (the first three show).
    property var badgeIcons: []
    property var badgeRarities: []

    subtitleText: statusText
    trailingPart: badgeIcons.length > 0 ? badgesPart : null
    Component {
        id: badgesPart
        Row {
            spacing: 4
            Repeater {
                model: Math.min(3, friendTile.badgeIcons.length)
                AchievementIcon {
                    required property int index
                    name: friendTile.badgeIcons[index]
                    size: 18
                    color: AchievementKit.hueOn(AchievementKit.rarityColor(friendTile.badgeRarities[index] || ""), friendTile.inverted)
                }
            }
        }
    }
}
