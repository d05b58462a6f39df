import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.L10n

// The leaderboard: the hub's top ten by score, another metric by tab (the
// tab moves at once, its rows follow when they arrive).
AchievementsPage {
    id: screen
    objectName: "achievementsLeaderboardScreen"
    title: L10n.tr.achievementsLeaderboard
    model: board
    initialItem: tabs.pills
    // What the hub read (its top ten), given by the hub.
    property var seed
    // The hub's overview (its leaderboard and recap seed the page).
    property var overview: null

    LeaderboardScreenModel {
        id: board
        services: AchievementsScreenServices
        seed: screen.seed
        overview: screen.overview
    }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: list.width
            topPadding: 8

            AchievementTabStrip {
                id: tabs
                objectName: "leaderboardTabs"
                labels: board.tabLabels
                selectedIndex: board.selectedIndex
                onChangeRequested: index => board.select(index)
            }
            Item {
                width: parent.width
                height: 96
                visible: board.tabLoading
                BusyIndicator { anchors.centerIn: parent; running: parent.visible }
            }
            Text {
                objectName: "leaderboardEmpty"
                visible: !board.tabLoading && board.empty
                width: parent.width
                topPadding: 32
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: L10n.tr.achievementsNothingHere
                font.pixelSize: 15
                color: FocusTheme.onSurface
            }
            Item { width: 1; height: 8; visible: !board.tabLoading }
            Repeater {
                model: board.tabLoading ? null : board.entries
                LeaderboardTile {
                    required property int index
                    required property string subtitle
                    required position
                    required userName
                    required value
                    objectName: "leaderboardEntry_" + index
                    subtitleText: subtitle
                }
            }
        }
    }
}
