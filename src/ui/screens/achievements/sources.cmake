# The achievements pages of the settings panel: the frame they share, the hub,
# the badges with their chase, the quests and the library completion.
list(APPEND TARVO_APP_SOURCES
  ui/screens/achievements/achievements_page_model.h ui/screens/achievements/achievements_page_model.cpp
  ui/screens/achievements/achievements_hub_screen_model.h ui/screens/achievements/achievements_hub_screen_model.cpp
  ui/screens/achievements/achievements_badges_screen_model.h ui/screens/achievements/achievements_badges_screen_model.cpp
  ui/screens/achievements/achievements_quests_screen_model.h ui/screens/achievements/achievements_quests_screen_model.cpp
  ui/screens/achievements/chat_thread_screen_model.h ui/screens/achievements/chat_thread_screen_model.cpp
  ui/screens/achievements/chat_emoji_panel.h ui/screens/achievements/chat_emoji_panel.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/achievements/AchievementsHubScreen.qml
  ui/screens/achievements/AchievementsPage.qml
  ui/screens/achievements/AchievementsPages.qml
  ui/screens/achievements/AchievementsRetryPanel.qml
  ui/screens/achievements/AchievementsChooseDialog.qml
  ui/screens/achievements/AchievementsUnlockToastsTile.qml
  ui/screens/achievements/AchievementsBadgesScreen.qml
  ui/screens/achievements/AchievementsBadgeChaseScreen.qml
  ui/screens/achievements/AchievementsQuestsScreen.qml
  ui/screens/achievements/AchievementsLibraryCompletionScreen.qml
)
# The loadout, shop and appearance pages; the statistics, activity, leaderboard and recap pages.
list(APPEND TARVO_APP_SOURCES
  ui/screens/achievements/loadout_screen_models.h ui/screens/achievements/loadout_screen_models.cpp
  ui/screens/achievements/stats_screen_models.h ui/screens/achievements/stats_screen_models.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/achievements/LoadoutScreen.qml
  ui/screens/achievements/ShopScreen.qml
  ui/screens/achievements/AppearanceScreen.qml
  ui/screens/achievements/StatsScreen.qml
  ui/screens/achievements/ActivityScreen.qml
  ui/screens/achievements/LeaderboardScreen.qml
  ui/screens/achievements/RecapScreen.qml
  ui/screens/achievements/ChatThreadScreen.qml
  ui/screens/achievements/ChatComposer.qml
  ui/screens/achievements/ChatEmojiPanel.qml
  ui/screens/achievements/ChatIconButton.qml
)
# The friends, friend-request, find-people, profile and privacy pages.
list(APPEND TARVO_APP_SOURCES
  ui/screens/achievements/friends_rows.h ui/screens/achievements/friends_rows.cpp
  ui/screens/achievements/friends_screen_model.h ui/screens/achievements/friends_screen_model.cpp
  ui/screens/achievements/find_people_screen_model.h ui/screens/achievements/find_people_screen_model.cpp
  ui/screens/achievements/friend_profile_screen_model.h ui/screens/achievements/friend_profile_screen_model.cpp
  ui/screens/achievements/social_privacy_screen_model.h ui/screens/achievements/social_privacy_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/achievements/FriendsScreen.qml
  ui/screens/achievements/FriendRequestsScreen.qml
  ui/screens/achievements/FindPeopleScreen.qml
  ui/screens/achievements/FriendProfileScreen.qml
  ui/screens/achievements/SocialPrivacyScreen.qml
  ui/screens/achievements/SocialPrivacySwitchTile.qml
)
# The chats list, the person picker, the new group and the group details.
list(APPEND TARVO_APP_SOURCES
  ui/screens/achievements/chats_rules.h ui/screens/achievements/chats_rules.cpp
  ui/screens/achievements/chats_screen_model.h ui/screens/achievements/chats_screen_model.cpp
  ui/screens/achievements/person_picker_screen_model.h ui/screens/achievements/person_picker_screen_model.cpp
  ui/screens/achievements/new_group_screen_model.h ui/screens/achievements/new_group_screen_model.cpp
  ui/screens/achievements/group_info_screen_model.h ui/screens/achievements/group_info_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/achievements/ChatsScreen.qml
  ui/screens/achievements/PersonPickerScreen.qml
  ui/screens/achievements/NewGroupScreen.qml
  ui/screens/achievements/GroupInfoScreen.qml
)
