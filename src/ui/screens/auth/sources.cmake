# Sign-in screens: start-up, server selection, user picker, login, and the
# frame and certificate question they share.
list(APPEND TARVO_APP_SOURCES
  ui/screens/auth/auth_screen_services.h ui/screens/auth/auth_screen_services.cpp
  ui/screens/auth/auth_screen_services_qml.h ui/screens/auth/auth_screen_services_qml.cpp
  ui/screens/auth/auth_routes.h ui/screens/auth/auth_routes.cpp
  ui/screens/auth/start_server_address.h
  ui/screens/auth/startup_screen_model.h ui/screens/auth/startup_screen_model.cpp
  ui/screens/auth/server_select_screen_model.h ui/screens/auth/server_select_screen_model.cpp
  ui/screens/auth/server_users_screen_model.h ui/screens/auth/server_users_screen_model.cpp
  ui/screens/auth/login_screen_model.h ui/screens/auth/login_screen_model.cpp
  ui/screens/auth/secure_storage_notice.h ui/screens/auth/secure_storage_notice.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/auth/LoginScaffold.qml
  ui/screens/auth/AuthConfirmDialog.qml
  ui/screens/auth/SecureStorageWarning.qml
  ui/screens/auth/AllowSelfSignedDialog.qml
  ui/screens/auth/AuthTextField.qml
  ui/screens/auth/AuthInitialFocus.qml
  ui/screens/auth/AuthServerTile.qml
  ui/screens/auth/AddServerDialog.qml
  ui/screens/auth/StartupScreen.qml
  ui/screens/auth/ServerSelectScreen.qml
  ui/screens/auth/ServerScreen.qml
  ui/screens/auth/LoginScreen.qml
)
