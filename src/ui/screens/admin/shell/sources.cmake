# The administration frame: its layout model, the drawer and their views.
list(APPEND TARVO_APP_SOURCES
  ui/screens/admin/shell/admin_shell_model.h ui/screens/admin/shell/admin_shell_model.cpp
  ui/screens/admin/shell/admin_drawer_model.h ui/screens/admin/shell/admin_drawer_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/admin/shell/AdminShellScreen.qml
  ui/screens/admin/shell/AdminDrawer.qml
  ui/screens/admin/shell/AdminIconButton.qml
)
list(APPEND TARVO_APP_RESOURCES
  ui/screens/admin/shell/clapperboard.svg
)
