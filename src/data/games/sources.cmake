list(APPEND TARVO_APP_SOURCES
  data/games/games_log.h
  data/games/game_cores.h
  data/games/game_cores.cpp
  data/games/game_storage.h
  data/games/game_storage.cpp
  data/games/game_library.h
  data/games/game_library.cpp
  data/games/native_controller_mapping.h
  data/games/native_controller_mapping.cpp
  data/games/core_download_service.h
  data/games/core_download_service.cpp
  data/games/game_browse.h
  data/games/game_browse.cpp
  data/games/game_detail_rules.h
  data/games/game_detail_rules.cpp
  data/games/retro_artwork_gate.h
  data/games/retro_artwork_gate.cpp
  data/games/retro_artwork_cache.h
  data/games/retro_artwork_cache.cpp
  data/games/retro_artwork_disk_cache.h
  data/games/retro_artwork_disk_cache.cpp
  data/games/retro_artwork_transport.h
  data/games/retro_artwork_transport.cpp
  data/games/retro_artwork_sources.h
  data/games/retro_artwork_sources.cpp
  data/games/games_source.h
  data/games/games_source.cpp
  data/games/game_core_licenses.h
  data/games/game_core_licenses.cpp
  data/games/emulator/emulator_page_bridge.h
  data/games/emulator/emulator_page_bridge.cpp
  data/games/emulator/emulator_page_session.h
  data/games/emulator/emulator_page_session.cpp
  data/games/emulator/emulator_page_channel.h
  data/games/emulator/emulator_page_channel.cpp
  data/games/native_game_files.h
  data/games/native_game_files.cpp
  data/games/legacy_artwork_prefetch.h
  data/games/legacy_artwork_prefetch.cpp
)
list(APPEND TARVO_APP_LIBS server_core archive_extract signal_wait Qt6::Concurrent)
# Compiled alone, so that the unity batches of the files before it stay as they were.
set_source_files_properties(data/games/native_game_files.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
