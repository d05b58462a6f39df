# The video player screen: its state over the playback manager, the window it
# drives, and the views.
list(APPEND TARVO_APP_SOURCES
  ui/screens/playback/player_texts.h
  ui/screens/playback/player_window.h
  ui/screens/playback/qml_key_input.h
  ui/screens/playback/wheel_stepper.h
  ui/screens/playback/seek_bar_state.h ui/screens/playback/seek_bar_state.cpp
  ui/screens/playback/osd_controls.h ui/screens/playback/osd_controls.cpp
  ui/screens/playback/player_session_facts.h ui/components/player/player_services.h
  ui/screens/playback/player_gestures.h ui/screens/playback/player_gestures.cpp
  ui/screens/playback/player_volume.h ui/screens/playback/player_volume.cpp
  ui/screens/playback/stream_loss_state.h ui/screens/playback/stream_loss_state.cpp
  ui/screens/playback/start_failure_state.h ui/screens/playback/start_failure_state.cpp
  ui/screens/playback/player_failure_notice.h ui/screens/playback/player_failure_notice.cpp
  ui/screens/playback/player_window_state.h ui/screens/playback/player_window_state.cpp
  ui/screens/playback/player_hdr_switching.h ui/screens/playback/player_hdr_switching.cpp
  ui/screens/playback/video_item_qml.h
  ui/screens/playback/player_item_texts.h ui/screens/playback/player_item_texts.cpp
  ui/screens/playback/player_prompts.h ui/screens/playback/player_prompts.cpp
  ui/screens/playback/trickplay_loader.h ui/screens/playback/trickplay_loader.cpp
  ui/screens/playback/player_panels.h ui/screens/playback/player_panels.cpp
  ui/screens/playback/player_focus.h
  ui/screens/playback/player_focus_placement.h ui/screens/playback/player_focus_placement.cpp
  ui/screens/playback/player_osd_visibility.h ui/screens/playback/player_osd_visibility.cpp
  ui/screens/playback/player_background_exit.h ui/screens/playback/player_background_exit.cpp
  ui/screens/playback/player_change_runner.h ui/screens/playback/player_change_runner.cpp
  ui/screens/playback/player_playing_face.h ui/screens/playback/player_playing_face.cpp
  ui/screens/playback/video_player_state.h ui/screens/playback/video_player_state.cpp
  ui/screens/playback/player_activity_tellers.h ui/screens/playback/player_activity_tellers.cpp
  ui/screens/playback/video_player_keys.h ui/screens/playback/video_player_keys.cpp
  ui/screens/playback/video_player_transport.h ui/screens/playback/video_player_transport.cpp
  ui/screens/playback/video_player_screen.h
  ui/screens/playback/video_player_prompts.h ui/screens/playback/video_player_prompts.cpp
  ui/screens/playback/video_player_panels.h ui/screens/playback/video_player_panels.cpp
  ui/screens/playback/player_loading_state.h ui/screens/playback/player_loading_state.cpp
  ui/screens/playback/player_title_state.h ui/screens/playback/player_title_state.cpp
  ui/screens/playback/player_zoom.h ui/screens/playback/player_zoom.cpp
  ui/screens/playback/player_speed_hold.h ui/screens/playback/player_speed_hold.cpp
  ui/screens/playback/video_player_screen_model.h ui/screens/playback/video_player_screen_model.cpp
  ui/screens/playback/audio_player_state.h ui/screens/playback/audio_player_state.cpp
  ui/screens/playback/audio_player_keys.h ui/screens/playback/audio_player_keys.cpp
  ui/screens/playback/audio_queue_list.h ui/screens/playback/audio_queue_list.cpp
  ui/screens/playback/audio_cast_controls.h ui/screens/playback/audio_cast_controls.cpp
  ui/screens/playback/audio_lyrics.h ui/screens/playback/audio_lyrics.cpp
  ui/screens/playback/audio_radio_continuation.h ui/screens/playback/audio_radio_continuation.cpp
  ui/screens/playback/audiobook_chapters_state.h ui/screens/playback/audiobook_chapters_state.cpp
  ui/screens/playback/audiobook_marks_state.h ui/screens/playback/audiobook_marks_state.cpp
  ui/screens/playback/audiobook_timeline_state.h ui/screens/playback/audiobook_timeline_state.cpp
  ui/screens/playback/audiobook_speed_state.h ui/screens/playback/audiobook_speed_state.cpp
  ui/screens/playback/audiobook_sleep_state.h ui/screens/playback/audiobook_sleep_state.cpp
  ui/screens/playback/audiobook_drawer_state.h ui/screens/playback/audiobook_drawer_state.cpp
  ui/screens/playback/audiobook_navigation_state.h ui/screens/playback/audiobook_navigation_state.cpp
  ui/screens/playback/audiobook_player_state.h ui/screens/playback/audiobook_player_state.cpp
  ui/screens/playback/audio_player_screen_model.h ui/screens/playback/audio_player_screen_model.cpp
  ui/screens/playback/audio_failure_state.h ui/screens/playback/audio_failure_state.cpp
  ui/screens/playback/photo_viewer_state.h ui/screens/playback/photo_viewer_state.cpp
  ui/screens/playback/photo_player_screen_model.h ui/screens/playback/photo_player_screen_model.cpp
  ui/screens/playback/trailer_stream.h ui/screens/playback/trailer_stream.cpp
  ui/screens/playback/trailer_player_state.h ui/screens/playback/trailer_player_state.cpp
  ui/screens/playback/trailer_player_screen_model.h ui/screens/playback/trailer_player_screen_model.cpp
  ui/screens/playback/external_handoff_state.h ui/screens/playback/external_handoff_state.cpp
  ui/screens/playback/external_player_host_screen_model.h ui/screens/playback/external_player_host_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/playback/PlayerButton.qml
  ui/screens/playback/OsdButton.qml
  ui/screens/playback/TimeSlotRow.qml
  ui/screens/playback/PlayerSeekBar.qml
  ui/screens/playback/VolumeMenu.qml
  ui/screens/playback/SecondaryControlsRow.qml
  ui/screens/playback/TransportButtons.qml
  ui/screens/playback/TvBottomOverlay.qml
  ui/screens/playback/VideoPlayerScreen.qml
  ui/screens/playback/NextUpScreen.qml
  ui/screens/playback/StillWatchingScreen.qml
  ui/screens/playback/ViewerButton.qml
  ui/screens/playback/PhotoPlayerScreen.qml
  ui/screens/playback/AudioPlayerScreen.qml
  ui/screens/playback/TrailerPlayerScreen.qml
  ui/screens/playback/ExternalPlayerHostScreen.qml
)
