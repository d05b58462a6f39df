# The administration users and devices pages and their models.
set(TARVO_ADMIN_USERS_SOURCES
  ui/screens/admin/users/admin_users_screen_model.h ui/screens/admin/users/admin_users_screen_model.cpp
  ui/screens/admin/users/admin_devices_screen_model.h ui/screens/admin/users/admin_devices_screen_model.cpp
  ui/screens/admin/users/admin_user_add_screen_model.h ui/screens/admin/users/admin_user_add_screen_model.cpp
  ui/screens/admin/users/admin_user_edit_screen_model.h ui/screens/admin/users/admin_user_edit_screen_model.cpp
)
# Built apart from the layer's unity batches, so that adding them does not
# regroup (and recompile) the rest of the layer.
set_source_files_properties(${TARVO_ADMIN_USERS_SOURCES} PROPERTIES UNITY_GROUP ui_admin_pages)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_USERS_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/admin/users/AdminUsersScreen.qml
  ui/screens/admin/users/AdminUserCard.qml
  ui/screens/admin/users/AdminDevicesScreen.qml
  ui/screens/admin/users/AdminDeviceCard.qml
  ui/screens/admin/users/AdminUserAddScreen.qml
  ui/screens/admin/users/AdminUserEditScreen.qml
  ui/screens/admin/users/AdminUserPolicyRows.qml
  ui/screens/admin/users/AdminUserChoice.qml
  ui/screens/admin/users/AdminUserTagEditor.qml
)
