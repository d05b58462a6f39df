import QtQuick
import TarvoTV

// A leaderboard entry: its position, the user's name, the custom title or
// badge count (`subtitleText`, achievement_rules::leaderboardSubtitle) and
// the value (achievement_rules::leaderboardValue). No action.
AchievementRow {
    id: tile
    property int position: 1
    property string userName
    property string subtitleText
    property var value: 0
    readonly property color primary: AchievementKit.primaryText(inverted, FocusTheme.onSurface)

    title: userName
    Accessible.name: position + ". " + userName
    Accessible.description: subtitleText

    leading: Component {
        Text {
            width: 32
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: String(tile.position)
            font.pixelSize: 16
            font.weight: Font.Medium
            color: tile.primary
        }
    }
    subtitle: tile.subtitleText.length > 0 ? subtitlePart : null
    trailing: Component {
        Text {
            textFormat: Text.PlainText
            text: String(tile.value)
            font.pixelSize: 16
            font.weight: 600
            color: tile.primary
        }
    }
    Component {
        id: subtitlePart
        Text {
            textFormat: Text.PlainText
            text: tile.subtitleText
            font.pixelSize: 13
            elide: Text.ElideRight
            color: AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
        }
    }
}
