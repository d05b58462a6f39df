# The administration dashboard: its page model, the session sheet and their views.
list(APPEND TARVO_APP_SOURCES
  ui/screens/admin/dashboard/admin_dashboard_model.h ui/screens/admin/dashboard/admin_dashboard_model.cpp
  ui/screens/admin/dashboard/admin_session_sheet_model.h ui/screens/admin/dashboard/admin_session_sheet_model.cpp
  ui/screens/admin/dashboard/admin_activity_screen_model.h ui/screens/admin/dashboard/admin_activity_screen_model.cpp
  ui/screens/admin/dashboard/activity_date_range_picker.h ui/screens/admin/dashboard/activity_date_range_picker.cpp
  ui/screens/admin/dashboard/admin_content_analytics_screen_model.h ui/screens/admin/dashboard/admin_content_analytics_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/admin/dashboard/AdminDashboardScreen.qml
  ui/screens/admin/dashboard/AdminSessionSheet.qml
  ui/screens/admin/dashboard/AdminActivityScreen.qml
  ui/screens/admin/dashboard/AdminContentAnalyticsScreen.qml
)
# Built apart from the layer's unity batches, so that adding it does not
# regroup (and recompile) the rest of the layer.
set_source_files_properties(
  ui/screens/admin/dashboard/admin_dashboard_model.cpp ui/screens/admin/dashboard/admin_session_sheet_model.cpp
  ui/screens/admin/dashboard/admin_activity_screen_model.cpp ui/screens/admin/dashboard/activity_date_range_picker.cpp
  ui/screens/admin/dashboard/admin_content_analytics_screen_model.cpp
  PROPERTIES UNITY_GROUP ui_admin_server_pages)
