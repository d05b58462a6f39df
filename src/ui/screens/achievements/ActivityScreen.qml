import QtQuick
import TarvoTV
import TarvoTV.L10n

// What the server's users unlocked lately, newest first as the server sends it.
AchievementsPage {
    id: screen
    objectName: "achievementsActivityScreen"
    title: L10n.tr.achievementsActivity
    model: activity
    initialItem: tv && entries.count > 0 ? entries.itemAt(0) : null

    ActivityScreenModel {
        id: activity
        services: AchievementsScreenServices
    }

    Text {
        objectName: "activityEmpty"
        visible: activity.empty
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: L10n.tr.achievementsNothingHere
        font.pixelSize: 15
        color: FocusTheme.onSurface
    }

    Flickable {
        id: list
        visible: !activity.empty
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: list.width
            topPadding: 8

            Repeater {
                id: entries
                model: activity.entries
                ActivityTile {
                    required property int index
                    required userName
                    required badgeTitle
                    required rarity
                    required iconName
                    required timeText
                    objectName: "activityEntry_" + index
                }
            }
        }
    }
}
