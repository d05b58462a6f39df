# The server settings forms: one form model over every document, the forms'
# definitions and the branding page's splash screen.
set(TARVO_ADMIN_SETTINGS_SOURCES
  ui/screens/admin/settings/settings_form_model.h ui/screens/admin/settings/settings_form_model.cpp
  ui/screens/admin/settings/settings_forms.h ui/screens/admin/settings/settings_forms.cpp
  ui/screens/admin/settings/branding_splash_model.h ui/screens/admin/settings/branding_splash_model.cpp
)
set_source_files_properties(${TARVO_ADMIN_SETTINGS_SOURCES} PROPERTIES UNITY_GROUP ui_admin_pages)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_SETTINGS_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/admin/settings/SettingsFormPage.qml
  ui/screens/admin/settings/SettingsFormRow.qml
  ui/screens/admin/settings/SettingsChoice.qml
  ui/screens/admin/settings/AdminGeneralSettingsScreen.qml
  ui/screens/admin/settings/AdminBrandingScreen.qml
  ui/screens/admin/settings/AdminNetworkingScreen.qml
  ui/screens/admin/settings/AdminResumeSettingsScreen.qml
  ui/screens/admin/settings/AdminStreamingScreen.qml
  ui/screens/admin/settings/AdminPlaybackSettingsScreen.qml
  ui/screens/admin/settings/AdminTrickplayScreen.qml
  ui/screens/admin/settings/AdminLibraryDisplayScreen.qml
  ui/screens/admin/settings/AdminLibraryMetadataScreen.qml
  ui/screens/admin/settings/AdminLibraryNfoScreen.qml
)
