# The administration area's shared server data: the cached queries, the
# scheduled-task records, the attention summary, the server events that make
# them stale, plugin versions and the server's folders.
set(TARVO_ADMIN_DATA_SOURCES
  data/admin/cached_query.h data/admin/cached_query.cpp
  data/admin/admin_task_records.h data/admin/admin_task_records.cpp
  data/admin/admin_plugin_version.h data/admin/admin_plugin_version.cpp
  data/admin/admin_notification_summary.h data/admin/admin_notification_summary.cpp
  data/admin/admin_realtime.h data/admin/admin_realtime.cpp
  data/admin/admin_data_hub.h data/admin/admin_data_hub.cpp
  data/admin/admin_filesystem.h data/admin/admin_filesystem.cpp
  data/admin/admin_user_records.h data/admin/admin_user_records.cpp
  data/admin/admin_users_repository.h data/admin/admin_users_repository.cpp
  data/admin/admin_device_records.h data/admin/admin_device_records.cpp
  data/admin/admin_devices_repository.h data/admin/admin_devices_repository.cpp
  data/admin/dashboard_figures.h data/admin/dashboard_figures.cpp
  data/admin/dashboard_activity.h data/admin/dashboard_activity.cpp
  data/admin/dashboard_sessions.h data/admin/dashboard_sessions.cpp
  data/admin/dashboard_load.h data/admin/dashboard_load.cpp
  data/admin/dashboard_tasks.h data/admin/dashboard_tasks.cpp
  data/admin/media_analytics.h data/admin/media_analytics.cpp
  data/admin/admin_policy_draft.h data/admin/admin_policy_draft.cpp
  data/admin/library_kinds.h data/admin/library_kinds.cpp
  data/admin/analytics_page.h data/admin/analytics_page.cpp
  data/admin/library_editor.h data/admin/library_editor.cpp
  data/admin/admin_libraries_repository.h data/admin/admin_libraries_repository.cpp
  data/admin/metadata_editor.h data/admin/metadata_editor_json.h data/admin/metadata_editor.cpp
  data/admin/metadata_editor_repository.h data/admin/metadata_editor_repository.cpp
  data/admin/admin_plugin_records.h data/admin/admin_plugin_records.cpp
  data/admin/admin_plugins_repository.h data/admin/admin_plugins_repository.cpp
  data/admin/admin_task_texts.h data/admin/admin_task_texts.cpp
  data/admin/admin_maintenance_records.h data/admin/admin_maintenance_records.cpp
  data/admin/admin_maintenance_repository.h data/admin/admin_maintenance_repository.cpp
)
# Built apart from the layer's unity batches, so that adding it does not
# regroup (and recompile) the rest of the layer.
set_source_files_properties(${TARVO_ADMIN_DATA_SOURCES} PROPERTIES UNITY_GROUP data_admin)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_DATA_SOURCES})
# The server settings forms' documents and their reads and writes.
set(TARVO_ADMIN_SETTINGS_DATA_SOURCES
  data/admin/settings_document.h data/admin/settings_document.cpp
  data/admin/admin_settings_repository.h data/admin/admin_settings_repository.cpp
)
set_source_files_properties(${TARVO_ADMIN_SETTINGS_DATA_SOURCES} PROPERTIES UNITY_GROUP data_admin)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_SETTINGS_DATA_SOURCES})
