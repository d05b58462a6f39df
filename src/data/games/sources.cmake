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
  data/games/games_source.h
  data/games/games_source.cpp
  data/games/game_core_licenses.h
  data/games/game_core_licenses.cpp
)
list(APPEND TARVO_APP_LIBS server_core archive_extract signal_wait Qt6::Concurrent)
