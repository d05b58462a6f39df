list(APPEND TARVO_APP_SOURCES
  app/app_startup.h app/app_startup.cpp
  app/application_main.h app/application_main.cpp
  app/application_wiring.h app/application_wiring.cpp
  app/crash_capture.h app/crash_capture.cpp
  app/lifecycle_observers.h app/lifecycle_observers.cpp
  app/log_message_masking.h app/log_message_masking.cpp
  app/own_module_urls.h app/own_module_urls.cpp
  app/root_window_state.h app/root_window_state.cpp
  app/static_qml_plugins.h
  app/tarvo_application.h app/tarvo_application.cpp
  app/window_geometry_keeper.h app/window_geometry_keeper.cpp
  app/app_player_window.h app/app_player_window.cpp
)
list(APPEND TARVO_APP_QML
  app/Main.qml
)
list(APPEND TARVO_APP_LIBS tarvotv_l10n tarvotv_l10nplugin design designplugin)
