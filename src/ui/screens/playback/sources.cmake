# The video player screen: its state over the playback manager, the window it
# drives, and the views.
list(APPEND TARVO_APP_SOURCES
  ui/screens/playback/player_texts.h
  ui/screens/playback/player_window.h
  ui/screens/playback/video_item_qml.h
  ui/screens/playback/video_player_state.h ui/screens/playback/video_player_state.cpp
  ui/screens/playback/video_player_screen_model.h ui/screens/playback/video_player_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/playback/PlayerButton.qml
  ui/screens/playback/VideoPlayerScreen.qml
)
