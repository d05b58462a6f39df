import QtQuick
import TarvoTV

// A statistic: the label as a dense row's title, the value at the end
// (title-medium, weight 600). No action.
AchievementRow {
    id: tile
    property string label
    property string valueText
    title: label
    dense: true
    Accessible.description: valueText
    trailing: Component {
        Text {
            textFormat: Text.PlainText
            text: tile.valueText
            font.pixelSize: 16
            font.weight: 600
            color: AchievementKit.primaryText(tile.inverted, FocusTheme.onSurface)
        }
    }
}
