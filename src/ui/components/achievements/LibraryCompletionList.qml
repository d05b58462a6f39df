import QtQuick
import TarvoTV

// The library-completion screen's body: one row per library in the order
// given (achievement_rules::libraryCompletionRows sorts them by name), a bar
// of its percentage and the percentage at the end.
Column {
    id: list
    property var names: []
    property var percents: []
    width: parent ? parent.width : 360

    Repeater {
        model: list.names.length
        AchievementRow {
            id: row
            required property int index
            readonly property real percent: list.percents[index]
            title: list.names[index]
            Accessible.description: Math.round(percent) + "%"
            subtitle: Component {
                Item {
                    implicitHeight: 11
                    AchievementProgressBar {
                        y: 6
                        width: parent.width
                        value: row.percent / 100
                        color: AchievementKit.hueOn(FocusTheme.accent, row.inverted)
                        inverted: row.inverted
                    }
                }
            }
            trailing: Component {
                Text {
                    textFormat: Text.PlainText
                    text: Math.round(row.percent) + "%"
                    font.pixelSize: 16
                    color: AchievementKit.primaryText(row.inverted, FocusTheme.onSurface)
                }
            }
        }
    }
}
