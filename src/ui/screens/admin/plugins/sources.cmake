# The administration plugins, plugin detail and repositories pages and their models.
set(TARVO_ADMIN_PLUGINS_SOURCES
  ui/screens/admin/plugins/admin_plugins_screen_model.h ui/screens/admin/plugins/admin_plugins_screen_model.cpp
  ui/screens/admin/plugins/admin_plugin_detail_screen_model.h ui/screens/admin/plugins/admin_plugin_detail_screen_model.cpp
  ui/screens/admin/plugins/admin_repositories_screen_model.h ui/screens/admin/plugins/admin_repositories_screen_model.cpp
)
# Built apart from the layer's unity batches, so that adding them does not
# regroup (and recompile) the rest of the layer.
set_source_files_properties(${TARVO_ADMIN_PLUGINS_SOURCES} PROPERTIES UNITY_GROUP ui_admin_pages)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_PLUGINS_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/admin/plugins/AdminPluginsScreen.qml
  ui/screens/admin/plugins/AdminInstalledPluginTile.qml
  ui/screens/admin/plugins/AdminCatalogPackageTile.qml
  ui/screens/admin/plugins/AdminPluginActionsMenu.qml
  ui/screens/admin/plugins/AdminPluginDetailScreen.qml
  ui/screens/admin/plugins/AdminDetailActionRow.qml
  ui/screens/admin/plugins/AdminRepositoriesScreen.qml
  ui/screens/admin/plugins/AdminRepositoryDialog.qml
)
