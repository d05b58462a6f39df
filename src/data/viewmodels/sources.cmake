# The item detail page's view model and the pure rules its layouts share.
list(APPEND TARVO_APP_SOURCES
  data/viewmodels/collection_order_client.h data/viewmodels/collection_order_client.cpp
  data/viewmodels/detail_technical.h data/viewmodels/detail_technical.cpp
  data/viewmodels/detail_file_information.h data/viewmodels/detail_file_information.cpp
  data/viewmodels/direct_play_check.h data/viewmodels/direct_play_check.cpp
  data/viewmodels/detail_collections.h data/viewmodels/detail_collections.cpp
  data/viewmodels/book_author_loader.h data/viewmodels/book_author_loader.cpp
  data/viewmodels/detail_seerr_items.h data/viewmodels/detail_seerr_items.cpp
  data/viewmodels/item_detail_internal.h
  data/viewmodels/item_detail_view_model.h data/viewmodels/item_detail_view_model.cpp
  data/viewmodels/item_detail_page_links.h
  data/viewmodels/item_detail_sections.h data/viewmodels/item_detail_sections.cpp
  data/viewmodels/item_detail_records.h data/viewmodels/item_detail_records.cpp
  data/viewmodels/item_detail_people.h data/viewmodels/item_detail_people.cpp
  data/viewmodels/item_detail_stream_choices.h data/viewmodels/item_detail_stream_choices.cpp
  data/viewmodels/item_detail_collections.h data/viewmodels/item_detail_collections.cpp
  data/viewmodels/item_user_data_actions.h data/viewmodels/item_user_data_actions.cpp
  data/viewmodels/item_detail_seerr.h data/viewmodels/item_detail_seerr.cpp
  data/viewmodels/item_detail_series.h data/viewmodels/item_detail_series.cpp
  data/viewmodels/seerr_media_detail_view_model.h data/viewmodels/seerr_media_detail_view_model.cpp
  data/viewmodels/seerr_request_status.h data/viewmodels/seerr_request_status.cpp
  data/viewmodels/seerr_item_glue.h data/viewmodels/seerr_item_glue.cpp
  data/viewmodels/detail_discovery.h data/viewmodels/detail_discovery.cpp
  data/viewmodels/seerr_detail_facts.h data/viewmodels/seerr_detail_facts.cpp
  data/viewmodels/seerr_advanced_request_controller.h data/viewmodels/seerr_advanced_request_controller.cpp
  data/viewmodels/seerr_list_pages.h data/viewmodels/seerr_list_pages.cpp
  data/viewmodels/seerr_requests_view_model.h data/viewmodels/seerr_requests_view_model.cpp
  data/viewmodels/seerr_issues_view_model.h data/viewmodels/seerr_issues_view_model.cpp
  data/viewmodels/seerr_discover_view_model.h data/viewmodels/seerr_discover_view_model.cpp
  data/viewmodels/seerr_browse_view_model.h data/viewmodels/seerr_browse_view_model.cpp
  data/viewmodels/seerr_collection_view_model.h data/viewmodels/seerr_collection_view_model.cpp
)
# The home screen's view model.
list(APPEND TARVO_APP_SOURCES
  data/viewmodels/media_bar_view_model.h data/viewmodels/media_bar_view_model.cpp
  data/viewmodels/home_view_model.h data/viewmodels/home_view_model_support.h
  data/viewmodels/home_view_model.cpp
  data/viewmodels/home_sections.h data/viewmodels/home_sections.cpp
  data/viewmodels/home_row_updates.h data/viewmodels/home_row_updates.cpp
  data/viewmodels/home_external_rows.h data/viewmodels/home_external_rows.cpp
)
# A unity batch of their own: their file-local helpers have names that other
# files of the layer use too.
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/data/viewmodels/home_view_model.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/viewmodels/home_sections.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/viewmodels/home_row_updates.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/viewmodels/home_external_rows.cpp
  PROPERTIES UNITY_GROUP data_home)
# The library grid's view model and the pure rules of its queries.
list(APPEND TARVO_APP_SOURCES
  data/viewmodels/library_query.h data/viewmodels/library_query.cpp
  data/viewmodels/library_kind_facts.h data/viewmodels/library_kind_facts.cpp
  data/viewmodels/library_browse_view_model.h data/viewmodels/library_browse_view_model.cpp
  data/viewmodels/library_page_source.h data/viewmodels/library_page_source.cpp
  data/viewmodels/library_filter_scope.h data/viewmodels/library_filter_scope.cpp
  data/viewmodels/library_local_search.h data/viewmodels/library_local_search.cpp
  data/viewmodels/library_page_counts.h data/viewmodels/library_page_counts.cpp
  data/viewmodels/library_item_views.h data/viewmodels/library_item_views.cpp
  data/viewmodels/library_display_choices.h data/viewmodels/library_display_choices.cpp
  data/viewmodels/library_filter_choices.h data/viewmodels/library_filter_choices.cpp
  data/viewmodels/library_focused_item.h data/viewmodels/library_focused_item.cpp
  data/viewmodels/library_playlist_categories.h data/viewmodels/library_playlist_categories.cpp
)
# The music and book libraries' view models.
list(APPEND TARVO_APP_SOURCES
  data/viewmodels/music_browse_view_model.h data/viewmodels/music_browse_view_model.cpp
  data/viewmodels/book_browse_view_model.h data/viewmodels/book_browse_view_model.cpp
)
# A unity batch of its own: its file-local helpers share names with the music one's.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/data/viewmodels/book_browse_view_model.cpp
  PROPERTIES UNITY_GROUP data_books)
# The view models of the search page, the folder browser, the genre grids and the favourites.
list(APPEND TARVO_APP_SOURCES
  data/viewmodels/search_view_model.h data/viewmodels/search_view_model.cpp
  data/viewmodels/search_cards.h data/viewmodels/search_cards.cpp
  data/viewmodels/folder_browse_view_model.h data/viewmodels/folder_browse_view_model.cpp
  data/viewmodels/genre_grid_view_model.h data/viewmodels/genre_grid_view_model.cpp
  data/viewmodels/favorites_view_model.h data/viewmodels/favorites_view_model.cpp
)
