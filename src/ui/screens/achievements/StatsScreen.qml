import QtQuick
import TarvoTV
import TarvoTV.L10n

// The user's statistics: the counter groups that have values, the hours
// the user watches at, and the server's totals unless the plugin keeps them
// private.
AchievementsPage {
    id: screen
    objectName: "achievementsStatsScreen"
    title: L10n.tr.achievementsStats
    model: stats
    // On a TV the rows take the focus, so that the keys scroll the list.
    initialItem: tv && lines.count > 1 && lines.itemAt(1) ? lines.itemAt(1).item : null

    StatsScreenModel {
        id: stats
        services: AchievementsScreenServices
    }

    Text {
        objectName: "statsEmpty"
        visible: stats.empty
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: L10n.tr.achievementsNothingHere
        font.pixelSize: 15
        color: FocusTheme.onSurface
    }

    Flickable {
        id: list
        objectName: "statsList"
        visible: !stats.empty
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: list.width

            Repeater {
                id: lines
                model: stats.lines
                Loader {
                    required property int index
                    required property int kind
                    required property string title
                    required property string valueText
                    width: column.width
                    sourceComponent: kind === StatsScreenModel.Header ? headerPart
                                   : kind === StatsScreenModel.Clock ? clockPart : rowPart
                }
            }
        }
    }

    Component {
        id: headerPart
        SettingsSectionHeader { title: parent ? parent.title : "" }
    }
    Component {
        id: rowPart
        StatRow {
            objectName: parent ? "statRow_" + parent.index : ""
            label: parent ? parent.title : ""
            valueText: parent ? parent.valueText : ""
        }
    }
    Component {
        id: clockPart
        Item {
            implicitHeight: clock.implicitHeight + 16
            WatchClock {
                id: clock
                objectName: "statsWatchClock"
                x: 16
                y: 8
                width: parent.width - 32
                countsByHour: stats.watchClock
            }
        }
    }
}
