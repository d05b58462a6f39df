import QtQuick
import TarvoTV
import TarvoTV.L10n

// The hub's rank header: the avatar (equipped avatar icon, else the tier's
// icon) in the tier colour, the custom title or tier name over the score,
// the progress to the next tier and its line; with a summary, four chips
// (badges, percent, current and best streak). Empty without either.
Column {
    id: header
    property bool hasRank: false
    property string tierColorText
    // achievement_rules::rankIconKey and rankTitle.
    property string iconKey: "emoji_events"
    property string titleText
    property int score: 0
    property real progressPercent: 0
    // achievement_rules::rankNextLine.
    property string nextLine
    property bool hasSummary: false
    property int unlocked: 0
    property int total: 0
    property real percentage: 0
    property int currentStreak: 0
    property int bestStreak: 0
    readonly property color tierColor: hasRank ? AchievementKit.tierColor(tierColorText, FocusTheme.accent) : FocusTheme.accent

    width: parent ? parent.width : 360
    spacing: 0
    padding: 16
    visible: hasRank || hasSummary

    Row {
        visible: header.hasRank
        spacing: 12
        TileIcon { avatarRadius: 24; iconKey: header.iconKey; iconColor: header.tierColor; anchors.verticalCenter: parent.verticalCenter }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                text: header.titleText
                font.pixelSize: 22
                font.weight: 600
                color: FocusTheme.onSurface
            }
            Text {
                textFormat: Text.PlainText
                text: L10n.tr.format("achievementsScore", [header.score])
                font.pixelSize: 14
                color: FocusTheme.onSurface
            }
        }
    }
    Item { width: 1; height: 12; visible: header.hasRank }
    AchievementProgressBar {
        visible: header.hasRank
        width: header.width - 32
        value: header.progressPercent / 100
        color: header.tierColor
        barHeight: 8
        radius: 4
    }
    Item { width: 1; height: 6; visible: header.hasRank }
    Text {
        visible: header.hasRank
        textFormat: Text.PlainText
        text: header.nextLine
        font.pixelSize: 12
        color: FocusTheme.onSurface
    }
    Item { width: 1; height: 16; visible: header.hasRank && header.hasSummary }
    Flow {
        visible: header.hasSummary
        width: header.width - 32
        spacing: 8
        StatChip { iconKey: "military_tech"; label: L10n.tr.format("achievementsBadgeCount", [header.unlocked, header.total]) }
        StatChip { iconKey: "percent"; label: header.percentage.toFixed(1) + "%" }
        StatChip { iconKey: "local_fire_department"; label: L10n.tr.format("achievementsCurrentStreak", [header.currentStreak]) }
        StatChip { iconKey: "emoji_events"; label: L10n.tr.format("achievementsBestStreak", [header.bestStreak]) }
    }
}
