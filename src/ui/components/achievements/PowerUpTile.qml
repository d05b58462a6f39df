import QtQuick
import TarvoTV

// A power-up of the user's inventory: its icon, name, description and the
// held line ("2 held · Running now" in the accent colour while active).
AchievementRow {
    id: tile
    property string name
    property string description
    property string iconName
    property int count: 0
    property bool active: false
    // function(), or null when the power-up cannot be used now.
    property var use: null
    readonly property color accent: AchievementKit.hueOn(FocusTheme.accent, inverted)

    action: use
    title: name
    threeLine: true
    Accessible.description: AchievementKit.heldLine(count, active)

    leading: Component { TileIcon { name: tile.iconName; iconColor: tile.accent; inverted: tile.inverted } }
    subtitle: Component {
        Column {
            spacing: 0
            Text {
                width: parent.width
                visible: tile.description.length > 0
                textFormat: Text.PlainText
                text: tile.description
                font.pixelSize: 13
                wrapMode: Text.Wrap
                color: AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
            }
            Item { width: 1; height: 4 }
            Text {
                textFormat: Text.PlainText
                text: AchievementKit.heldLine(tile.count, tile.active)
                font.pixelSize: 12
                color: tile.active ? tile.accent : AchievementKit.secondaryText(tile.inverted, FocusTheme.onSurface)
            }
        }
    }
}
