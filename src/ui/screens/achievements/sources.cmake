# The achievements pages of the settings panel: the frame they share, the hub,
# the badges with their chase, the quests and the library completion.
list(APPEND TARVO_APP_SOURCES
  ui/screens/achievements/achievements_page_model.h ui/screens/achievements/achievements_page_model.cpp
  ui/screens/achievements/achievements_hub_screen_model.h ui/screens/achievements/achievements_hub_screen_model.cpp
  ui/screens/achievements/achievements_badges_screen_model.h ui/screens/achievements/achievements_badges_screen_model.cpp
  ui/screens/achievements/achievements_quests_screen_model.h ui/screens/achievements/achievements_quests_screen_model.cpp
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
