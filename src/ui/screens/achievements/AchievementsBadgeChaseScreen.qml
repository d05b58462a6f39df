import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One badge's chase: its description, its progress, and the library items
// the plugin suggests for it; an item opens its page outside the panel.
AchievementsPage {
    id: screen
    objectName: "achievementsBadgeChaseScreen"
    title: chase.title
    model: chase

    property var overview: null
    property string badgeId

    AchievementsBadgeChaseScreenModel {
        id: chase
        services: AchievementsScreenServices
        overview: screen.overview
        badgeId: screen.badgeId
    }

    Flickable {
        id: list
        objectName: "achievementsChaseList"
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: list.width

            Text {
                objectName: "achievementsChaseDescription"
                visible: chase.showsDescription
                width: parent.width
                leftPadding: 16
                rightPadding: 16
                topPadding: 12
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: chase.description
                color: FocusTheme.onSurface
                font.pixelSize: 15
            }
            SettingsSectionHeader { title: L10n.tr.achievementsProgressLabel }
            Column {
                x: 16
                width: parent.width - 32
                spacing: 8
                Text {
                    objectName: "achievementsChaseProgress"
                    textFormat: Text.PlainText
                    text: chase.progressText
                    color: FocusTheme.onSurface
                    font.pixelSize: 16
                    font.weight: 600
                }
                AchievementProgressBar {
                    width: parent.width
                    value: chase.progress
                    color: AchievementKit.rarityColor(chase.rarity)
                    barHeight: 8
                    radius: 4
                }
            }
            SettingsSectionHeader { title: L10n.tr.achievementsSuggested }
            Text {
                objectName: "achievementsNoSuggestions"
                visible: !chase.hasItems
                width: parent.width
                leftPadding: 16
                rightPadding: 16
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: L10n.tr.achievementsNoSuggestions
                color: FocusTheme.onSurface
                opacity: 0.7
                font.pixelSize: 15
            }
            Repeater {
                model: chase.items
                delegate: AchievementRow {
                    id: itemRow
                    required property int index
                    required property string itemId
                    required property string name
                    required property string line
                    objectName: "achievementsChaseItem_" + index
                    title: name
                    subtitle: line.length > 0 ? itemLine : null
                    action: () => screen.openItem(itemRow.itemId)
                    Component {
                        id: itemLine
                        Text {
                            textFormat: Text.PlainText
                            text: itemRow.line
                            font.pixelSize: 13
                            elide: Text.ElideRight
                            color: AchievementKit.secondaryText(itemRow.inverted, FocusTheme.onSurface)
                        }
                    }
                }
            }
        }
    }
}
