# The games screens: a games library's systems, a system's poster grid with
# search and letters, a game's page with its player choice, and their cards.
list(APPEND TARVO_APP_SOURCES
  ui/screens/games/games_screen_services.h ui/screens/games/games_screen_services.cpp
  ui/screens/games/games_screen_model.h ui/screens/games/games_screen_model.cpp
  ui/screens/games/game_grid_layout.h ui/screens/games/game_grid_layout.cpp
  ui/screens/games/retro_artwork_image_load.h ui/screens/games/retro_artwork_image_load.cpp
  ui/screens/games/game_artwork.h ui/screens/games/game_artwork.cpp
  ui/screens/games/retro_artwork_image.h ui/screens/games/retro_artwork_image.cpp
  ui/screens/games/game_library_screen_model.h ui/screens/games/game_library_screen_model.cpp
  ui/screens/games/game_system_screen_model.h ui/screens/games/game_system_screen_model.cpp
  ui/screens/games/game_detail_screen_model.h ui/screens/games/game_detail_screen_model.cpp
  ui/screens/games/game_emulator_screen_model.h ui/screens/games/game_emulator_screen_model.cpp
  ui/screens/games/game_emulator_settings.h ui/screens/games/game_emulator_settings.cpp
  ui/screens/games/game_menu_hold.h ui/screens/games/game_menu_hold.cpp
  ui/screens/games/native_game_player_screen_model.h ui/screens/games/native_game_player_screen_model.cpp
  ui/screens/games/native_game_picture.h ui/screens/games/native_game_picture.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/games/GameLibraryScreen.qml
  ui/screens/games/GameSystemScreen.qml
  ui/screens/games/GameDetailScreen.qml
  ui/screens/games/GameSystemCard.qml
  ui/screens/games/GamePosterCard.qml
  ui/screens/games/GamePosterPlainArt.qml
  ui/screens/games/GameCardFocusFrame.qml
  ui/screens/games/GameAlphaPickerBar.qml
  ui/screens/games/GameActionButton.qml
  ui/screens/games/GameCorePickerDialog.qml
  ui/screens/games/GameEmulatorScreen.qml
  ui/screens/games/GameEmulatorMenuRow.qml
  ui/screens/games/NativeGamePlayerScreen.qml
  ui/screens/games/NativeGameButton.qml
  ui/screens/games/NativeControllerMappingView.qml
  ui/screens/games/ControllerTestPanel.qml
)
# Compiled apart from the layer's batches (in a group of its own), so that the unity batches of the files before it stay as they were.
set_source_files_properties(ui/screens/games/native_game_player_screen_model.cpp PROPERTIES UNITY_GROUP ui_native_games)
# Compiled apart from the layer's batches (in a group of its own), so that the unity batches of the files before it stay as they were.
set_source_files_properties(ui/screens/games/native_game_picture.cpp PROPERTIES UNITY_GROUP ui_native_games)
# The native player's controller mapping page and its controller test.
list(APPEND TARVO_APP_SOURCES
  ui/screens/games/controller_mapping_state.h ui/screens/games/controller_mapping_state.cpp
  ui/screens/games/controller_test_panel_state.h ui/screens/games/controller_test_panel_state.cpp
)
set_source_files_properties(ui/screens/games/controller_mapping_state.cpp ui/screens/games/controller_test_panel_state.cpp
  PROPERTIES UNITY_GROUP ui_native_games)
# The poster card drawn in C++.
list(APPEND TARVO_APP_SOURCES ui/screens/games/game_poster_card_item.h ui/screens/games/game_poster_card_item.cpp)
set_source_files_properties(ui/screens/games/game_poster_card_item.cpp PROPERTIES UNITY_GROUP ui_native_games)
