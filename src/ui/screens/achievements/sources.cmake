# The achievements pages of the settings panel: the hub with the overview.
list(APPEND TARVO_APP_SOURCES
  ui/screens/achievements/achievements_page_model.h ui/screens/achievements/achievements_page_model.cpp
  ui/screens/achievements/achievements_hub_screen_model.h ui/screens/achievements/achievements_hub_screen_model.cpp
  ui/screens/achievements/chat_thread_screen_model.h ui/screens/achievements/chat_thread_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/achievements/AchievementsHubScreen.qml
  ui/screens/achievements/AchievementsPage.qml
  ui/screens/achievements/AchievementsPages.qml
  ui/screens/achievements/AchievementsPageEntry.qml
  ui/screens/achievements/AchievementsRetryPanel.qml
  ui/screens/achievements/AchievementsChooseDialog.qml
  ui/screens/achievements/ChatThreadScreen.qml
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
