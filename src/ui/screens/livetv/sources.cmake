# Live TV: the menu, the programme guide with its grid and focus, and the recording screens.
list(APPEND TARVO_APP_SOURCES
  ui/screens/livetv/live_tv_services.h ui/screens/livetv/live_tv_services.cpp
  ui/screens/livetv/guide_grid_model.h ui/screens/livetv/guide_grid_model.cpp
  ui/screens/livetv/guide_program_row.h ui/screens/livetv/guide_program_row.cpp
  ui/screens/livetv/guide_date_picker.h ui/screens/livetv/guide_date_picker.cpp
  ui/screens/livetv/guide_channel_filters.h ui/screens/livetv/guide_channel_filters.cpp
  ui/screens/livetv/guide_header_bands.h ui/screens/livetv/guide_header_bands.cpp
  ui/screens/livetv/live_tv_guide_screen_model.h ui/screens/livetv/live_tv_guide_screen_model.cpp
  ui/screens/livetv/guide_program_dialog_state.h ui/screens/livetv/guide_program_dialog_state.cpp
  ui/screens/livetv/guide_side_panels.h
  ui/screens/livetv/recordings_screen_model.h ui/screens/livetv/recordings_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/livetv/LiveTvScreen.qml
  ui/screens/livetv/LiveTvGuideScreen.qml
  ui/screens/livetv/GuideProgramDialog.qml
  ui/screens/livetv/LiveTvRecordingsScreen.qml
  ui/screens/livetv/LiveTvScheduleScreen.qml
  ui/screens/livetv/LiveTvSeriesRecordingsScreen.qml
  ui/screens/livetv/RecordingCardRow.qml
  ui/screens/livetv/RecordingsBody.qml
  ui/screens/livetv/LiveTvSectionHeader.qml
  ui/screens/livetv/GuidePill.qml
  ui/screens/livetv/GuideHeaderBand.qml
  ui/screens/livetv/GuideFacetBox.qml
  ui/screens/livetv/GuideFacetButton.qml
  ui/screens/livetv/GuideFacetPicker.qml
  ui/screens/livetv/GuideFilterSheet.qml
)
# The channel player: its page, its state and the tune observer.
list(APPEND TARVO_APP_SOURCES
  ui/screens/livetv/channel_tune_observer.h ui/screens/livetv/channel_tune_observer.cpp
  ui/screens/livetv/live_tv_player_state.h ui/screens/livetv/live_tv_player_state.cpp
  ui/screens/livetv/live_tv_track_panels.h ui/screens/livetv/live_tv_track_panels.cpp
  ui/screens/livetv/live_tv_channel_overlays.h ui/screens/livetv/live_tv_channel_overlays.cpp
  ui/screens/livetv/live_tv_player_osd.h ui/screens/livetv/live_tv_player_osd.cpp
  ui/screens/livetv/live_tv_programme.h ui/screens/livetv/live_tv_programme.cpp
  ui/screens/livetv/live_tv_channel_history.h ui/screens/livetv/live_tv_channel_history.cpp
  ui/screens/livetv/live_tv_player_tracks.h ui/screens/livetv/live_tv_player_tracks.cpp
  ui/screens/livetv/channel_carousel.h ui/screens/livetv/channel_carousel.cpp
  ui/screens/livetv/channel_carousel_prewarm.h ui/screens/livetv/channel_carousel_prewarm.cpp
  ui/screens/livetv/live_tv_work_slot.h
  ui/screens/livetv/live_tv_player_screen_model.h ui/screens/livetv/live_tv_player_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/livetv/LiveTvPlayerScreen.qml
  ui/screens/livetv/LiveTvChannelPlayerLoader.qml
  ui/screens/livetv/LiveTvControlButton.qml
  ui/screens/livetv/LiveTvMiniPlayer.qml
  ui/screens/livetv/ChannelCarouselOverlay.qml
  ui/screens/livetv/ChannelCarouselCard.qml
)
