# Repositories: how screens read and change items, over one server or every
# signed-in server at once.
list(APPEND TARVO_APP_SOURCES
  data/repositories/offline_repository.h data/repositories/offline_repository.cpp
  data/repositories/repository_support.h data/repositories/repository_support.cpp
  data/repositories/aggregated_sort.h data/repositories/aggregated_sort.cpp
  data/repositories/signed_in_server_directory.h data/repositories/signed_in_server_directory.cpp
  data/repositories/multi_server_repository.h data/repositories/multi_server_repository.cpp
  data/repositories/multi_server_ops.h data/repositories/multi_server_ops.cpp
  data/repositories/multi_server_home_rows.h data/repositories/multi_server_home_rows.cpp
  data/repositories/multi_server_catalogues.h data/repositories/multi_server_catalogues.cpp
  data/repositories/multi_server_paging.h data/repositories/multi_server_paging.cpp
  data/repositories/user_views_repository.h data/repositories/user_views_repository.cpp
  data/repositories/display_configuration_saves.h data/repositories/display_configuration_saves.cpp
  data/repositories/search_repository.h data/repositories/search_repository.cpp
  data/repositories/item_mutation_repository.h data/repositories/item_mutation_repository.cpp
  data/repositories/item_lists.h data/repositories/item_lists.cpp
  data/repositories/remote_identify.h data/repositories/remote_identify.cpp
  data/repositories/trickplay_sources.h data/repositories/trickplay_sources.cpp
  data/repositories/plugin_http.h data/repositories/plugin_http.cpp
  data/repositories/companion_plugin_items.h data/repositories/companion_plugin_items.cpp
  data/repositories/anime_marker_repository.h data/repositories/anime_marker_repository.cpp
  data/repositories/tmdb_repository.h data/repositories/tmdb_repository.cpp
  data/repositories/mdblist_repository.h data/repositories/mdblist_repository.cpp
  data/repositories/media_bar_source.h
  data/repositories/media_bar_repository.h data/repositories/media_bar_repository.cpp
  data/repositories/seerr_proxy_client.h data/repositories/seerr_proxy_client.cpp
  data/repositories/seerr_repository.h data/repositories/seerr_repository.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
