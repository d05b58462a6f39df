list(APPEND TARVO_APP_SOURCES
  playback/games/game_host_records.h
  playback/games/game_host_records.cpp
  playback/games/game_host_channel.h
  playback/games/game_host_channel.cpp
  playback/games/native_game_player.h
  playback/games/native_game_player.cpp
  playback/games/core_option_probe.h
  playback/games/core_option_probe.cpp
  playback/games/native_game_session.h
  playback/games/native_game_session.cpp
)
list(APPEND TARVO_APP_LIBS game_host_channel game_host_session signal_wait)
# Compiled apart from the layer's batches (in a group of its own), so that the unity batches of the files before it stay as they were.
set_source_files_properties(playback/games/native_game_session.cpp PROPERTIES UNITY_GROUP playback_native_games)
# The controllers of a native game: their mappings, the core's controller types and button names.
list(APPEND TARVO_APP_SOURCES playback/games/native_controllers.h playback/games/native_controllers.cpp)
set_source_files_properties(playback/games/native_controllers.cpp PROPERTIES UNITY_GROUP playback_native_games)
