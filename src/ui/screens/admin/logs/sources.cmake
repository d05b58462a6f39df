# The server logs list, the log viewer and their models.
set(TARVO_ADMIN_LOGS_SOURCES
  ui/screens/admin/logs/admin_logs_screen_model.h ui/screens/admin/logs/admin_logs_screen_model.cpp
)
set_source_files_properties(${TARVO_ADMIN_LOGS_SOURCES} PROPERTIES UNITY_GROUP ui_admin_server_pages)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_LOGS_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/admin/logs/AdminLogsScreen.qml
  ui/screens/admin/logs/AdminLogViewerScreen.qml
)
