# The backups page and its model.
set(TARVO_ADMIN_BACKUPS_SOURCES
  ui/screens/admin/backups/admin_backups_screen_model.h ui/screens/admin/backups/admin_backups_screen_model.cpp
)
set_source_files_properties(${TARVO_ADMIN_BACKUPS_SOURCES} PROPERTIES UNITY_GROUP ui_admin_server_pages)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_BACKUPS_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/admin/backups/AdminBackupsScreen.qml
)
