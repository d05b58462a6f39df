import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Every badge of the user by category under a filter (all, unlocked,
// locked): each category a section that opens on its header; a badge opens
// its chase.
AchievementsPage {
    id: screen
    objectName: "achievementsBadgesScreen"
    title: L10n.tr.achievementsBadges
    model: badges

    property var overview: null

    AchievementsBadgesScreenModel {
        id: badges
        services: AchievementsScreenServices
        overview: screen.overview
    }

    ListView {
        id: list
        objectName: "achievementsBadgeList"
        anchors.fill: parent
        clip: true
        focus: true
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        bottomMargin: screen.listBottomPadding
        model: badges.rows
        // The rows' own keys move the focus (directional traversal).
        currentIndex: -1
        header: Column {
            width: list.width
            AchievementTabStrip {
                id: tabs
                objectName: "achievementsBadgeTabs"
                width: parent.width
                labels: [L10n.tr.all, L10n.tr.achievementsUnlocked, L10n.tr.achievementsLocked]
                selectedIndex: badges.filter
                onChangeRequested: index => badges.filter = index
            }
            Text {
                objectName: "achievementsNothingHere"
                visible: badges.empty
                width: parent.width
                topPadding: 32
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: L10n.tr.achievementsNothingHere
                color: FocusTheme.onSurface
                opacity: 0.7
                font.pixelSize: 15
            }
        }
        delegate: Loader {
            id: rowLoader
            required property int index
            required property bool header
            required property string category
            required property string countLine
            required property bool expanded
            required property string badgeId
            required property string title
            required property string description
            required property string icon
            required property string rarity
            required property string unlockedLine
            required property bool showsDescription
            required property bool unlocked
            required property int currentValue
            required property int targetValue
            width: list.width
            sourceComponent: header ? sectionHeader : badgeRow
        }
    }

    Component {
        id: sectionHeader
        SettingsListTile {
            id: headerTile
            readonly property var row: parent
            objectName: "achievementsCategory_" + row.category
            icon: row.expanded ? "folder_open" : "folder"
            title: row.category
            subtitle: row.countLine
            trailing: Component {
                SfSymbol { icon: headerTile.row.expanded ? "expand_less" : "expand_more"; size: 22; color: parent && parent.tint !== undefined ? parent.tint : FocusTheme.onSurface }
            }
            tapAction: () => badges.toggle(row.category)
        }
    }
    Component {
        id: badgeRow
        BadgeTile {
            readonly property var row: parent
            objectName: "achievementsBadge_" + row.badgeId
            titleText: row.title
            description: row.description
            showsDescription: row.showsDescription
            iconName: row.icon
            rarity: row.rarity
            unlocked: row.unlocked
            currentValue: row.currentValue
            targetValue: row.targetValue
            unlockedLine: row.unlockedLine
            open: () => screen.open("badge-chase", { overview: screen.overview, badgeId: row.badgeId })
        }
    }
}
