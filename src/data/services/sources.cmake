list(APPEND TARVO_APP_SOURCES
  data/services/audiobook_marks.h data/services/audiobook_marks.cpp
  data/services/crash_report_service.h data/services/crash_report_service.cpp
  data/services/user_data_sync.h data/services/user_data_sync.cpp
  data/services/user_data_overlay.h data/services/user_data_overlay.cpp
  data/services/item_user_actions.h data/services/item_user_actions.cpp
  data/services/sync_service.h data/services/sync_service.cpp data/services/live_playback_reports.h
  data/services/offline_sync_source.h data/services/offline_sync_source.cpp
  data/services/progress_cache_store.h data/services/progress_cache_store.cpp
  data/services/connectivity_service.h data/services/connectivity_service.cpp
  data/services/seerr_notifications.h data/services/seerr_notifications.cpp
  data/services/progress_refresh_coordinator.h data/services/progress_refresh_coordinator.cpp
  data/services/session_request_cache.h
  data/services/app_update_service.h data/services/app_update_service.cpp
  data/services/discord_stage_announcer.h data/services/discord_stage_announcer.cpp
  data/services/library_scope_service.h data/services/library_scope_service.cpp
  data/services/row_data_source.h data/services/row_data_source.cpp data/services/row_data_source_support.h
  data/services/row_query_context.h
  data/services/library_row_loader.h data/services/library_row_loader.cpp
  data/services/row_paging.h data/services/row_paging.cpp
  data/services/recommendation_row_loader.h data/services/recommendation_row_loader.cpp
  data/services/section_row_loader.h data/services/section_row_loader.cpp
  data/services/recommendation_scoring.h data/services/recommendation_scoring.cpp
  data/services/recommendation_cache.h data/services/recommendation_cache.cpp
  data/services/recent_searches_store.h data/services/recent_searches_store.cpp
  data/services/blocked_content_gate.h data/services/blocked_content_gate.cpp
  data/services/upcoming_episode_service.h data/services/upcoming_episode_service.cpp
  data/services/custom_row_form.h data/services/custom_row_form.cpp
  data/services/custom_external_lists_service.h data/services/custom_external_lists_service.cpp
  data/services/voice_search_controller.h data/services/voice_search_controller.cpp
  data/services/watch_next_service.h data/services/watch_next_service.cpp
  data/services/tv_channels_service.h data/services/tv_channels_service.cpp
  data/services/row_cache_stores.h data/services/row_cache_stores.cpp
  data/services/rating_icon_provider.h data/services/rating_icon_provider.cpp
  data/services/tarvo_progress_resolver.h data/services/tarvo_progress_resolver.cpp
  data/services/tarvo_browse_dedupe.h data/services/tarvo_browse_dedupe.cpp
  data/services/background_service.h data/services/background_service.cpp
  data/services/shuffle_picker.h data/services/shuffle_picker.cpp
  data/services/screensaver_content_service.h data/services/screensaver_content_service.cpp
  data/services/plugin_sync_service.h data/services/plugin_sync_service.cpp
  data/services/library_grouping.h data/services/library_grouping.cpp
  data/services/synced_fields.h data/services/synced_fields.cpp
  data/services/plugin_home_sections.h data/services/plugin_home_sections.cpp
  data/services/settings_stream.h data/services/settings_stream.cpp
  data/services/server_messages_service.h data/services/server_messages_service.cpp
  data/services/achievements_poller.h data/services/achievements_poller.cpp
  data/services/achievements_service.h data/services/achievements_service.cpp
  data/services/achievements_outcomes.h
  data/services/achievements_plugin_routes.h data/services/achievements_plugin_routes.cpp
  data/services/achievements_shop.h data/services/achievements_shop.cpp
  data/services/social_actions.h data/services/social_actions.cpp
  data/services/plugin_themes.h data/services/plugin_themes.cpp
  data/services/remote_playback_stand_in.h data/services/remote_playback_stand_in.cpp
  data/services/remote_command_senders.h data/services/remote_command_senders.cpp
  data/services/cast/cast_types.h data/services/cast/cast_service.h data/services/cast/cast_service.cpp
  data/services/cast/cast_now_playing.h data/services/cast/cast_now_playing.cpp
  data/services/cast/native_cast_channels.h data/services/cast/native_cast_channels.cpp
  data/services/cast/resilient_event_stream.h data/services/cast/resilient_event_stream.cpp
  data/services/cast/native_cast_providers.h data/services/cast/native_cast_providers.cpp
  data/services/cast/remote_session_cast_provider.h data/services/cast/remote_session_cast_provider.cpp
  data/services/cast/receiver_profiles.h data/services/cast/receiver_profiles.cpp
  data/services/cast/airplay_command_bridge.h data/services/cast/airplay_command_bridge.cpp
)
if(TARGET server_jellyfin)
  list(APPEND TARVO_APP_LIBS server_jellyfin)
endif()
if(TARGET server_emby)
  list(APPEND TARVO_APP_LIBS server_emby)
endif()
list(APPEND TARVO_APP_LIBS server_core Qt6::WebSockets QCoro6::WebSockets Qt6::Concurrent)
# The plugin and store themes are theme specifications of the design package.
list(APPEND TARVO_APP_LIBS design)
