# The administration libraries pages: the list, the add wizard and the
# editor with its options and downloader lists.
set(TARVO_ADMIN_LIBRARIES_SOURCES
  ui/screens/admin/libraries/admin_libraries_screen_model.h ui/screens/admin/libraries/admin_libraries_screen_model.cpp
  ui/screens/admin/libraries/admin_library_add_screen_model.h ui/screens/admin/libraries/admin_library_add_screen_model.cpp
  ui/screens/admin/libraries/library_options_form.h ui/screens/admin/libraries/library_options_form.cpp
  ui/screens/admin/libraries/admin_library_edit_screen_model.h ui/screens/admin/libraries/admin_library_edit_screen_model.cpp
)
# Built apart from the layer's unity batches, so that adding them does not
# regroup (and recompile) the rest of the layer.
set_source_files_properties(${TARVO_ADMIN_LIBRARIES_SOURCES} PROPERTIES UNITY_GROUP ui_admin_server_pages)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_LIBRARIES_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/admin/libraries/AdminLibrariesScreen.qml
  ui/screens/admin/libraries/AdminLibraryCard.qml
  ui/screens/admin/libraries/AdminLibraryRenameDialog.qml
  ui/screens/admin/libraries/AdminLibraryDeleteDialog.qml
  ui/screens/admin/libraries/AdminLibraryAddScreen.qml
  ui/screens/admin/libraries/AdminLibraryEditScreen.qml
  ui/screens/admin/libraries/AdminLibraryTabStrip.qml
  ui/screens/admin/libraries/AdminLibraryPathsTab.qml
  ui/screens/admin/libraries/AdminLibraryOptionsTab.qml
  ui/screens/admin/libraries/AdminLibraryDownloadersTab.qml
  ui/screens/admin/libraries/AdminLibraryChoice.qml
  ui/screens/admin/libraries/AdminLibraryPathRow.qml
)
