list(APPEND TARVO_APP_SOURCES
  playback/engine/mpv_api.h playback/engine/mpv_api.cpp
  playback/engine/mpv_core.h playback/engine/mpv_core.cpp
  playback/engine/mpv_conf.h playback/engine/mpv_conf.cpp
  playback/input/player_key_bindings.h playback/input/player_key_bindings.cpp
  playback/profile/device_profile_builder.h playback/profile/device_profile_builder.cpp
  playback/profile/hdr_support.h playback/profile/hdr_support.cpp
  playback/hdr/native_hdr.h playback/hdr/native_hdr.cpp
  playback/hdr/hdr_output.h playback/hdr/hdr_output.cpp
  playback/profile/audio_capability_profile.h playback/profile/audio_capability_profile.cpp
  playback/profile/playback_profile_diagnostics.h playback/profile/playback_profile_diagnostics.cpp
  playback/profile/logged_playback_diagnostics.h playback/profile/logged_playback_diagnostics.cpp
  playback/services/auto_bitrate_service.h playback/services/auto_bitrate_service.cpp
  playback/services/device_capability_cache.h playback/services/device_capability_cache.cpp
  playback/services/playback_failure_lookup.h playback/services/playback_failure_lookup.cpp
  playback/services/sponsor_block_service.h playback/services/sponsor_block_service.cpp
  playback/services/youtube_stream_resolver.h playback/services/youtube_stream_resolver.cpp
  playback/services/media_bar_trailer_sources.h playback/services/media_bar_trailer_sources.cpp
  playback/services/media_segment_service.h playback/services/media_segment_service.cpp
  playback/services/server_transcode_capabilities.h playback/services/server_transcode_capabilities.cpp
  playback/services/sleep_timer_controller.h playback/services/sleep_timer_controller.cpp
  playback/services/music_queue_sources.h playback/services/music_queue_sources.cpp
  playback/services/playing_records.h playback/services/playing_records.cpp
  playback/services/external_player_service.h playback/services/external_player_service.cpp
  playback/services/offline_playback_tracker.h playback/services/offline_playback_tracker.cpp
  playback/services/offline_stream_resolver.h playback/services/offline_stream_resolver.cpp
  playback/services/media_browse_service.h
  playback/services/detail_play_request.h
  playback/services/player_pages.h
  playback/services/server_playback_directory.h playback/services/server_playback_directory.cpp
  playback/services/detail_play_launcher.h playback/services/detail_play_launcher.cpp
  playback/services/play_start_service.h playback/services/play_start_service.cpp
  playback/services/retiring_players.h playback/services/retiring_players.cpp
  playback/services/secondary_player.h playback/services/secondary_player.cpp
  playback/services/sponsor_block_skip_session.h playback/services/sponsor_block_skip_session.cpp
  playback/services/theme_music_service.h playback/services/theme_music_service.cpp
  playback/services/playback_failure_text.h playback/services/playback_failure_text.cpp
  playback/services/item_content_gate.h playback/services/item_content_gate.cpp
  playback/services/preference_track_memory.h playback/services/preference_track_memory.cpp
  playback/services/next_season_continuation.h playback/services/next_season_continuation.cpp
  playback/services/resume_step_back.h playback/services/resume_step_back.cpp
  playback/services/bringup_log.h playback/services/bringup_log.cpp
  playback/services/last_playback_session_store.h playback/services/last_playback_session_store.cpp
  playback/services/unsent_report_store.h playback/services/unsent_report_store.cpp
  playback/syncplay/time_sync_manager.h playback/syncplay/time_sync_manager.cpp
  playback/syncplay/sync_correction_policy.h playback/syncplay/sync_correction_policy.cpp
  playback/syncplay/syncplay_manager.h playback/syncplay/syncplay_manager.cpp
  playback/syncplay/syncplay_item_titles.h playback/syncplay/syncplay_item_titles.cpp
  playback/syncplay/syncplay_timings.h
  playback/syncplay/syncplay_runtime_coordinator.h playback/syncplay/syncplay_runtime_coordinator.cpp
  playback/syncplay/syncplay_transport_hold.h playback/syncplay/syncplay_transport_hold.cpp
  playback/syncplay/syncplay_alignment.h playback/syncplay/syncplay_alignment.cpp
  playback/syncplay/syncplay_transport.h playback/syncplay/syncplay_transport.cpp
  playback/backend/mpv_player_backend.h playback/backend/mpv_player_backend.cpp
  playback/backend/engine_filters.h playback/backend/engine_filters.cpp
  playback/video/mpv_video_output.h playback/video/mpv_video_output.cpp
  playback/video/mpv_video_item.h playback/video/mpv_video_item.cpp
)
# libmpv is loaded when the first engine is made (engine/mpv_api.cpp): only its
# headers are needed here, so start-up does not load it and its codecs.
list(APPEND TARVO_APP_LIBS playback_core tarvo_mpv_headers Qt6::OpenGL)
