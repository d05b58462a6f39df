# The Emby Connect sign-in screen.
list(APPEND TARVO_APP_SOURCES
  ui/screens/auth/emby_connect/emby_connect_screen_model.h ui/screens/auth/emby_connect/emby_connect_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/auth/emby_connect/EmbyConnectButton.qml
  ui/screens/auth/emby_connect/EmbyConnectField.qml
  ui/screens/auth/emby_connect/EmbyConnectServerTile.qml
  ui/screens/auth/emby_connect/EmbyConnectScreen.qml
)
