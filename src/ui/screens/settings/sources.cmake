# The settings panel: its first page with the category list, the settings
# search (index, filter, field and results) and kids mode.
list(APPEND TARVO_APP_SOURCES
  ui/screens/settings/settings_search_index.h ui/screens/settings/settings_search_index.cpp
  ui/screens/settings/settings_panel_model.h ui/screens/settings/settings_panel_model.cpp
  ui/screens/settings/account_security_screen_model.h ui/screens/settings/account_security_screen_model.cpp
  ui/screens/settings/settings_category_rules.h ui/screens/settings/settings_category_rules.cpp
  ui/screens/settings/settings_category_model.h ui/screens/settings/settings_category_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/settings/SettingsSidePanel.qml
  ui/screens/settings/SettingsPanelPage.qml
  ui/screens/settings/SettingsSearchField.qml
  ui/screens/settings/SettingsScreenStandIn.qml
  ui/screens/settings/AccountSecurityScreen.qml
)
