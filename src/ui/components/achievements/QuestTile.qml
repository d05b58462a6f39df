import QtQuick
import TarvoTV
import TarvoTV.L10n

// A daily or weekly quest: its icon (a check once completed), title,
// description, progress bar, "current / target" and "+reward". No action.
AchievementRow {
    id: tile
    property string questTitle
    property string description
    property string iconName
    property int reward: 0
    property int current: 0
    property int target: 0
    property bool completed: false
    // The quest's progress (AchievementQuest::progress).
    readonly property real progress: completed ? 1 : (target < 1 ? 0 : Math.max(0, Math.min(1, current / target)))
    readonly property color accent: AchievementKit.hueOn(FocusTheme.accent, inverted)

    title: questTitle
    threeLine: true
    Accessible.description: current + " / " + target

    leading: Component {
        TileIcon { iconKey: tile.completed ? "check" : AchievementIcons.key(tile.iconName); iconColor: tile.accent; inverted: tile.inverted }
    }
    subtitle: Component {
        Column {
            Text {
                width: parent.width
                visible: tile.description.length > 0
                textFormat: Text.PlainText
                text: tile.description
                font.pixelSize: 13
                wrapMode: Text.Wrap
                color: AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
            }
            Item { width: 1; height: 6 }
            AchievementProgressBar { width: parent.width; value: tile.progress; color: tile.accent; inverted: tile.inverted }
            Item { width: 1; height: 4 }
            Text {
                textFormat: Text.PlainText
                text: tile.current + " / " + tile.target
                font.pixelSize: 12
                color: AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
            }
        }
    }
    trailing: Component {
        Text {
            textFormat: Text.PlainText
            text: L10n.tr.format("achievementsQuestReward", [tile.reward])
            font.pixelSize: 14
            color: AchievementKit.primaryText(tile.inverted, FocusTheme.onSurface)
        }
    }
}
