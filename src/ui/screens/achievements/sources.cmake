# The achievements pages of the settings panel: the hub with the overview.
list(APPEND TARVO_APP_SOURCES
  ui/screens/achievements/achievements_page_model.h ui/screens/achievements/achievements_page_model.cpp
  ui/screens/achievements/achievements_hub_screen_model.h ui/screens/achievements/achievements_hub_screen_model.cpp
  ui/screens/achievements/chat_thread_screen_model.h ui/screens/achievements/chat_thread_screen_model.cpp
  ui/screens/achievements/chat_emoji_panel.h ui/screens/achievements/chat_emoji_panel.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/achievements/AchievementsHubScreen.qml
  ui/screens/achievements/AchievementsPage.qml
  ui/screens/achievements/AchievementsPages.qml
  ui/screens/achievements/AchievementsPageEntry.qml
  ui/screens/achievements/AchievementsRetryPanel.qml
  ui/screens/achievements/AchievementsChooseDialog.qml
  ui/screens/achievements/ChatThreadScreen.qml
  ui/screens/achievements/ChatComposer.qml
  ui/screens/achievements/ChatEmojiPanel.qml
  ui/screens/achievements/ChatIconButton.qml
)
