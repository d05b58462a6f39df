# The web diagnostics page.
list(APPEND TARVO_APP_SOURCES
  ui/screens/auth/diagnostics/web_diagnostics_screen_model.h ui/screens/auth/diagnostics/web_diagnostics_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/auth/diagnostics/WebDiagnosticsCard.qml
  ui/screens/auth/diagnostics/WebDiagnosticsScreen.qml
)
