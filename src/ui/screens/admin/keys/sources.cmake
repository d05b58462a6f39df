# The API keys page and its model.
set(TARVO_ADMIN_KEYS_SOURCES
  ui/screens/admin/keys/admin_api_keys_screen_model.h ui/screens/admin/keys/admin_api_keys_screen_model.cpp
)
set_source_files_properties(${TARVO_ADMIN_KEYS_SOURCES} PROPERTIES UNITY_GROUP ui_admin_server_pages)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_KEYS_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/admin/keys/AdminApiKeysScreen.qml
)
