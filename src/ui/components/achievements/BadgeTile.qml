import QtQuick
import TarvoTV
import TarvoTV.L10n

// One badge of the badge list: its icon in the rarity colour (faded while
// locked), the title (achievement_rules::badgeTitle; bold once unlocked),
// the description unless hidden, the progress of a locked badge with a
// target, the unlock date (achievement_rules::badgeUnlockedLine), and the
// rarity over its points. Its action opens the badge's chase.
AchievementRow {
    id: tile
    property string titleText
    property string description
    // achievement_rules::badgeShowsDescription.
    property bool showsDescription: description.length > 0
    property string iconName
    property string rarity
    property bool unlocked: false
    property int currentValue: 0
    property int targetValue: 0
    property string unlockedLine
    // function(), opening the chase screen.
    property var open: null
    readonly property bool showsProgress: !unlocked && targetValue > 0
    readonly property real progress: unlocked ? 1 : (targetValue < 1 ? 0 : Math.max(0, Math.min(1, currentValue / targetValue)))
    readonly property color rarityColor: AchievementKit.hueOn(AchievementKit.rarityColor(rarity), inverted)
    readonly property color secondary: AchievementKit.secondaryText(inverted, FocusTheme.onSurface)

    action: open
    title: titleText
    titleWeight: unlocked ? 600 : Font.Normal
    threeLine: showsProgress || (showsDescription && unlockedLine.length > 0)
    Accessible.description: rarity

    leading: Component {
        TileIcon { name: tile.iconName; iconColor: tile.rarityColor; inverted: tile.inverted; opacity: tile.unlocked ? 1 : 0.4 }
    }
    subtitle: tile.showsDescription || tile.showsProgress || tile.unlockedLine.length > 0 ? lines : null
    trailing: Component {
        Column {
            Text {
                anchors.right: parent.right
                textFormat: Text.PlainText
                text: tile.rarity
                font.pixelSize: 11
                color: tile.rarityColor
            }
            Text {
                anchors.right: parent.right
                textFormat: Text.PlainText
                text: L10n.tr.format("achievementsPoints", [AchievementKit.scoreForRarity(tile.rarity)])
                font.pixelSize: 12
                color: tile.secondary
            }
        }
    }
    Component {
        id: lines
        Column {
            Text {
                width: parent.width
                visible: tile.showsDescription
                textFormat: Text.PlainText
                text: tile.description
                font.pixelSize: 13
                wrapMode: Text.Wrap
                color: tile.secondary
            }
            Item { width: 1; height: 6; visible: tile.showsProgress }
            AchievementProgressBar { visible: tile.showsProgress; width: parent.width; value: tile.progress; color: tile.rarityColor; inverted: tile.inverted }
            Item { width: 1; height: 4; visible: tile.showsProgress }
            Text {
                visible: tile.showsProgress
                textFormat: Text.PlainText
                text: tile.currentValue + " / " + tile.targetValue
                font.pixelSize: 12
                color: tile.secondary
            }
            Text {
                visible: tile.unlockedLine.length > 0
                textFormat: Text.PlainText
                text: tile.unlockedLine
                font.pixelSize: 12
                color: tile.secondary
            }
        }
    }
}
