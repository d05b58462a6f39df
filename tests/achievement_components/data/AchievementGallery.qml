import QtQuick
import TarvoTV

// The achievements and social tiles and chat bubbles on one page: the
// component test drives and pictures it. `photoBytes` is set by the test.
Rectangle {
    id: root
    width: 1280
    height: 800
    color: FocusTheme.surface

    property var photoBytes
    property int buys: 0
    property int ownActions: 0
    readonly property bool wide: width >= 900

    Flickable {
        objectName: "galleryFlick"
        anchors.fill: parent
        contentHeight: columns.height + 32
        Flow {
            id: columns
            x: 16
            y: 16
            width: root.width - 32
            spacing: 16
            flow: Flow.LeftToRight

            Column {
                width: root.wide ? (columns.width - 32) / 3 : columns.width
                spacing: 2
                RankHeader {
                    hasRank: true
                    tierColorText: "#FFB300"
                    iconKey: "crown"
                    titleText: "Night Owl"
                    score: 1240
                    progressPercent: 62
                    nextLine: "260 points to Legend"
                    hasSummary: true
                    unlocked: 18
                    total: 40
                    percentage: 45
                    currentStreak: 4
                    bestStreak: 12
                }
                ShowcaseStrip {
                    icons: ["bolt", "award_star", "movie", "crown", "no_such_icon"]
                    rarities: ["rare", "epic", "legendary", "mythic", "common"]
                    titles: ["Binge", "Critic", "Cinephile", "Royalty", "First steps"]
                }
                BadgeTile {
                    objectName: "badgeUnlocked"
                    titleText: "Marathon"
                    description: "Watch five films in a day"
                    iconName: "directions_run"
                    rarity: "Epic"
                    unlocked: true
                    unlockedLine: "Unlocked 3 Dec 2026"
                    open: () => {}
                }
                BadgeTile {
                    titleText: "Hidden achievement"
                    iconName: "lock_clock"
                    rarity: "legendary"
                    currentValue: 3
                    targetValue: 10
                    open: () => {}
                }
                StatRow { label: "Films watched"; valueText: "128" }
                WatchClock { countsByHour: [0, 0, 0, 0, 0, 0, 1, 2, 1, 0, 0, 1, 2, 1, 1, 2, 3, 4, 6, 9, 12, 10, 6, 2] }
                ActivityTile { userName: "Mira"; badgeTitle: "Night Owl"; rarity: "rare"; iconName: "nights_stay"; timeText: "5 minutes ago" }
            }

            Column {
                width: root.wide ? (columns.width - 32) / 3 : columns.width
                spacing: 2
                ScoreBank { score: 540 }
                ShopTile { objectName: "shopTile"; type: "XpBoost"; bundleSize: 3; priceScore: 300; affordable: true; buy: () => root.buys++ }
                ShopTile { objectName: "dearShopTile"; type: "StreakFreeze"; bundleSize: 1; priceScore: 900; affordable: false; buy: () => root.buys++ }
                PowerUpTile { name: "XP Boost"; description: "Doubles score for an hour."; iconName: "bolt"; count: 2; active: true; use: () => {} }
                QuestTile { questTitle: "Watch 3 episodes"; description: "Any series"; iconName: "tv"; reward: 50; current: 2; target: 3 }
                QuestTile { questTitle: "Rate a film"; iconName: "star"; reward: 20; current: 0; target: 1; completed: true }
                CosmeticTile { cosmeticId: "a1"; displayName: "Crown"; previewIcon: "crown"; owned: true; equippedId: "a1"; equip: () => {} }
                CosmeticTile { cosmeticId: "a2"; displayName: "Rocket"; previewIcon: "rocket_launch"; priceScore: 200; scoreBank: 540; buy: () => {} }
                CosmeticTile { cosmeticId: "a3"; displayName: "Diamond"; previewIcon: "diamond"; milestoneScore: 5000; lifetimeScore: 1240 }
                LeaderboardTile { position: 1; userName: "Mira"; subtitleText: "Night Owl"; value: 2210 }
                LeaderboardTile { position: 2; userName: "Jonas"; subtitleText: "18 of 40 badges"; value: 1240 }
            }

            Column {
                width: root.wide ? (columns.width - 32) / 3 : columns.width
                spacing: 2
                FriendTile {
                    userId: "u1"; userName: "Mira Kask"; online: true; statusText: "Watching Tideline · The Harbour"
                    badgeIcons: ["bolt", "crown", "movie", "star"]; badgeRarities: ["rare", "mythic", "epic", "common"]
                }
                FriendTile { userId: "u2"; userName: "jonas"; online: false; statusText: "Last seen 2 hours ago" }
                ThreadTile { otherUserName: "Mira Kask"; unreadCount: 2; previewText: "See you at 8 👋🏽 🇪🇪"; timeText: "2 min"; open: () => {} }
                ThreadTile { otherUserName: "Film club"; isGroup: true; previewText: "You: Photo"; timeText: "Yesterday"; open: () => {} }
                MessageBubble {
                    objectName: "emojiBubble"
                    text: "Tonight? 👋🏽 🇪🇪 1️⃣ ©️ ok"
                    timeLine: "20:41"
                    senderName: "Mira"
                    showSender: true
                }
                MessageBubble {
                    objectName: "photoBubble"
                    hasPicture: true
                    pictureBytes: root.photoBytes
                    text: "The view 😍"
                    timeLine: "20:43 · edited"
                }
                MessageBubble {
                    objectName: "ownBubble"
                    own: true
                    text: "On my way! 🚲"
                    timeLine: "20:45"
                    isRead: true
                    action: () => root.ownActions++
                }
                MessageBubble {
                    objectName: "brokenBubble"
                    own: true
                    hasPicture: true
                    pictureLoadFailed: true
                    timeLine: "20:46"
                }
                SocialTextField { objectName: "composer"; width: parent.width; hint: "Message"; submits: true; emoji: true; maxLength: 100; iconKey: "mood" }
            }
        }
    }
}
