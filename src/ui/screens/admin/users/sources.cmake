# The administration users pages: the users list and their models.
list(APPEND TARVO_APP_SOURCES
  ui/screens/admin/users/admin_users_screen_model.h ui/screens/admin/users/admin_users_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/admin/users/AdminUsersScreen.qml
  ui/screens/admin/users/AdminUserCard.qml
)
