list(APPEND TARVO_APP_SOURCES
  di/pending_services.h di/pending_services.cpp
  di/modules/module_helpers.h
  di/modules/app_module.h di/modules/app_module.cpp
  di/modules/server_module.h di/modules/server_module.cpp
  di/modules/playback_module.h di/modules/playback_module.cpp
  di/modules/repository_module.h di/modules/repository_module.cpp
  di/modules/games_module.h di/modules/games_module.cpp
)
list(APPEND TARVO_APP_SOURCES
  di/configure_dependencies.h di/configure_dependencies.cpp
)
list(APPEND TARVO_APP_LIBS tarvotv_preference server_core)
list(APPEND TARVO_APP_SOURCES
  di/app_state_providers.h di/app_state_providers.cpp
  di/app_notice_services.h di/app_notice_services.cpp
  di/auth_screen_wiring.h di/auth_screen_wiring.cpp
  di/chrome_wiring.h di/chrome_wiring.cpp
  di/player_screen_wiring.h di/player_screen_wiring.cpp
  di/audio_player_wiring.h di/audio_player_wiring.cpp
  di/viewer_screen_wiring.h di/viewer_screen_wiring.cpp
  di/syncplay_wiring.h di/syncplay_wiring.cpp
  di/achievements_wiring.h di/achievements_wiring.cpp
  di/cast_wiring.h di/cast_wiring.cpp
  di/book_reader_screen_wiring.h di/book_reader_screen_wiring.cpp
  di/detail_screen_wiring.h di/detail_screen_wiring.cpp
  di/home_screen_wiring.h di/home_screen_wiring.cpp
  di/shuffle_wiring.h di/shuffle_wiring.cpp
  di/library_screen_wiring.h di/library_screen_wiring.cpp
  di/search_screen_wiring.h di/search_screen_wiring.cpp
  di/games_screen_wiring.h di/games_screen_wiring.cpp
)
list(APPEND TARVO_APP_SOURCES
  di/settings_screen_wiring.h di/settings_screen_wiring.cpp
)
list(APPEND TARVO_APP_SOURCES
  di/live_tv_screen_wiring.h di/live_tv_screen_wiring.cpp
  di/downloads_screen_wiring.h di/downloads_screen_wiring.cpp
  di/seerr_screen_wiring.h di/seerr_screen_wiring.cpp
  di/setup_screen_wiring.h di/setup_screen_wiring.cpp
  di/admin_screen_wiring.h di/admin_screen_wiring.cpp
  di/screen_wirings.h di/screen_wirings.cpp
)
list(APPEND TARVO_APP_SOURCES
  di/adapters/app_session_hooks.h di/adapters/app_session_hooks.cpp
  di/adapters/chrome_plugin_adapter.h di/adapters/chrome_plugin_adapter.cpp
  di/adapters/chrome_social_adapter.h di/adapters/chrome_social_adapter.cpp
  di/adapters/app_remote_ui_control.h di/adapters/app_remote_ui_control.cpp
  di/adapters/session_deep_link_sessions.h di/adapters/session_deep_link_sessions.cpp
  di/adapters/stream_plugins.h di/adapters/stream_plugins.cpp
  di/adapters/direct_play_failures.h di/adapters/direct_play_failures.cpp
  di/adapters/remote_playback_adapter.h di/adapters/remote_playback_adapter.cpp
  di/adapters/playback_lifecycle_handler.h di/adapters/playback_lifecycle_handler.cpp
  di/adapters/chrome_playback_adapter.h di/adapters/chrome_playback_adapter.cpp
  di/adapters/chrome_saved_media_adapter.h di/adapters/chrome_saved_media_adapter.cpp
  di/adapters/chrome_messages_adapter.h di/adapters/chrome_messages_adapter.cpp
  di/adapters/server_credentials.h di/adapters/server_credentials.cpp
)
# The media widgets' services; built apart from the layer's unity batches.
set_source_files_properties(di/adapters/media_widget_services.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
list(APPEND TARVO_APP_SOURCES di/adapters/media_widget_services.h di/adapters/media_widget_services.cpp)
