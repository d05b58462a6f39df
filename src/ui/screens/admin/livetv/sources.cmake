# The live TV administration page, its dialogs and their models.
set(TARVO_ADMIN_LIVETV_SOURCES
  ui/screens/admin/livetv/live_tv_dialog_fields.h ui/screens/admin/livetv/live_tv_dialog_fields.cpp
  ui/screens/admin/livetv/admin_live_tv_screen_model.h ui/screens/admin/livetv/admin_live_tv_screen_model.cpp
)
set_source_files_properties(${TARVO_ADMIN_LIVETV_SOURCES} PROPERTIES UNITY_GROUP ui_admin_server_pages)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_LIVETV_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/admin/livetv/AdminLiveTvScreen.qml
  ui/screens/admin/livetv/AdminLiveTvSectionCard.qml
  ui/screens/admin/livetv/AdminLiveTvEntryRow.qml
  ui/screens/admin/livetv/AdminLiveTvDialogFrame.qml
  ui/screens/admin/livetv/AdminLiveTvRecordingDialog.qml
  ui/screens/admin/livetv/AdminLiveTvTunerDialog.qml
  ui/screens/admin/livetv/AdminLiveTvProviderDialog.qml
  ui/screens/admin/livetv/AdminLiveTvMappingDialog.qml
)
