# The item metadata editor and its models.
set(TARVO_ADMIN_METADATA_SOURCES
  ui/screens/admin/metadata/admin_metadata_edit_screen_model.h ui/screens/admin/metadata/admin_metadata_edit_screen_model.cpp
  ui/screens/admin/metadata/admin_metadata_images_model.h ui/screens/admin/metadata/admin_metadata_images_model.cpp
)
# Built apart from the layer's unity batches, so that adding them does not
# regroup (and recompile) the rest of the layer.
set_source_files_properties(${TARVO_ADMIN_METADATA_SOURCES} PROPERTIES UNITY_GROUP ui_admin_pages)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_METADATA_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/admin/metadata/AdminMetadataEditScreen.qml
  ui/screens/admin/metadata/AdminMetadataDialog.qml
  ui/screens/admin/metadata/AdminMetadataChips.qml
  ui/screens/admin/metadata/AdminMetadataTextArea.qml
  ui/screens/admin/metadata/AdminMetadataCombo.qml
  ui/screens/admin/metadata/AdminMetadataCodeChoice.qml
  ui/screens/admin/metadata/AdminMetadataField.qml
  ui/screens/admin/metadata/AdminMetadataGeneralTab.qml
  ui/screens/admin/metadata/AdminMetadataDetailsTab.qml
  ui/screens/admin/metadata/AdminMetadataExternalTab.qml
  ui/screens/admin/metadata/AdminMetadataImagesTab.qml
  ui/screens/admin/metadata/AdminRemoteImagePicker.qml
)
