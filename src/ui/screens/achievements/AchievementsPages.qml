import QtQuick

// The achievements and social pages by key: `component(key)` gives the page
// to push, or null for a key not (yet) in the table. One line per page in
// `entries`: its key and its file in this folder.
QtObject {
    id: table

    readonly property var entries: [
        { key: "badges", page: "AchievementsBadgesScreen.qml" },
        { key: "badge-chase", page: "AchievementsBadgeChaseScreen.qml" },
        { key: "quests", page: "AchievementsQuestsScreen.qml" },
        { key: "library-completion", page: "AchievementsLibraryCompletionScreen.qml" },
        { key: "loadout", page: "LoadoutScreen.qml" },
        { key: "shop", page: "ShopScreen.qml" },
        { key: "appearance", page: "AppearanceScreen.qml" },
        { key: "stats", page: "StatsScreen.qml" },
        { key: "activity", page: "ActivityScreen.qml" },
        { key: "leaderboard", page: "LeaderboardScreen.qml" },
        { key: "recap", page: "RecapScreen.qml" },
        { key: "chat-thread", page: "ChatThreadScreen.qml" },
        { key: "friends", page: "FriendsScreen.qml" },
        { key: "friend-requests", page: "FriendRequestsScreen.qml" },
        { key: "find-people", page: "FindPeopleScreen.qml" },
        { key: "friend-profile", page: "FriendProfileScreen.qml" },
        { key: "privacy", page: "SocialPrivacyScreen.qml" },
        { key: "chats", page: "ChatsScreen.qml" },
        { key: "new-chat", page: "PersonPickerScreen.qml" },
        { key: "person-picker", page: "PersonPickerScreen.qml" },
        { key: "group-info", page: "GroupInfoScreen.qml" },
        { key: "new-group", page: "NewGroupScreen.qml" },
    ]
    property var built: ({})

    function component(key) {
        if (built[key] !== undefined)
            return built[key]
        let made = null
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].key !== key)
                continue
            made = Qt.createComponent(Qt.resolvedUrl(entries[i].page))
            if (made.status !== Component.Ready) {
                console.warn("achievements page", key, made.errorString())
                made = null
            }
            break
        }
        built[key] = made
        return made
    }
}
