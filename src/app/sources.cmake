list(APPEND TARVO_APP_SOURCES
  app/app_startup.h app/app_startup.cpp
  app/application_main.h app/application_main.cpp
  app/application_wiring.h app/application_wiring.cpp
  app/crash_capture.h app/crash_capture.cpp
  app/lifecycle_observers.h app/lifecycle_observers.cpp
  app/log_message_masking.h app/log_message_masking.cpp
  app/root_window_state.h app/root_window_state.cpp
  app/static_qml_plugins.h
  app/tarvo_application.h app/tarvo_application.cpp
  app/window_geometry_keeper.h app/window_geometry_keeper.cpp
  app/app_player_window.h app/app_player_window.cpp
)
list(APPEND TARVO_APP_SOURCES
  app/adapters/app_session_hooks.h app/adapters/app_session_hooks.cpp
  app/adapters/chrome_plugin_adapter.h app/adapters/chrome_plugin_adapter.cpp
  app/adapters/app_remote_ui_control.h app/adapters/app_remote_ui_control.cpp
  app/adapters/session_deep_link_sessions.h app/adapters/session_deep_link_sessions.cpp
  app/adapters/playback_entries.h app/adapters/playback_entries.cpp
  app/adapters/stream_plugins.h app/adapters/stream_plugins.cpp
  app/adapters/playback_hooks.h app/adapters/playback_hooks.cpp
  app/adapters/last_playback_session_store.h app/adapters/last_playback_session_store.cpp
  app/adapters/direct_play_failures.h app/adapters/direct_play_failures.cpp
  app/adapters/remote_playback_adapter.h app/adapters/remote_playback_adapter.cpp
  app/adapters/playback_lifecycle_handler.h app/adapters/playback_lifecycle_handler.cpp
  app/adapters/chrome_playback_adapter.h app/adapters/chrome_playback_adapter.cpp
  app/adapters/chrome_saved_media_adapter.h app/adapters/chrome_saved_media_adapter.cpp
  app/adapters/chrome_messages_adapter.h app/adapters/chrome_messages_adapter.cpp
  app/adapters/manager_launch_target.h
  app/adapters/server_credentials.h app/adapters/server_credentials.cpp
)
list(APPEND TARVO_APP_QML
  app/Main.qml
)
list(APPEND TARVO_APP_LIBS tarvotv_l10n tarvotv_l10nplugin design designplugin)
# The media widgets' services; built apart from the layer's unity batches.
set_source_files_properties(app/adapters/media_widget_services.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
list(APPEND TARVO_APP_SOURCES app/adapters/media_widget_services.h app/adapters/media_widget_services.cpp)
