import QtQuick

// The achievements and social pages by key: `component(key)` gives the page
// to push, or null for a key not (yet) in the table. One line per page.
AchievementsPageTable {
    AchievementsPageEntry { key: "chat-thread"; page: "ChatThreadScreen.qml" }
    AchievementsPageEntry { key: "friends"; page: "FriendsScreen.qml" }
    AchievementsPageEntry { key: "friend-requests"; page: "FriendRequestsScreen.qml" }
    AchievementsPageEntry { key: "find-people"; page: "FindPeopleScreen.qml" }
    AchievementsPageEntry { key: "friend-profile"; page: "FriendProfileScreen.qml" }
    AchievementsPageEntry { key: "privacy"; page: "SocialPrivacyScreen.qml" }
}
