list(APPEND TARVO_APP_SOURCES
  data/catalogue/studio_logos.h
  data/catalogue/studio_logos.cpp
  data/catalogue/overview_text.h
  data/catalogue/overview_text.cpp
  data/catalogue/season_queue.h
  data/catalogue/season_queue.cpp
  data/catalogue/parental_filter.h
  data/catalogue/server_ratings.h data/catalogue/server_ratings.cpp
  data/catalogue/parental_filter.cpp
  data/catalogue/search_helpers.h
  data/catalogue/search_helpers.cpp
  data/catalogue/channel_facets.h
  data/catalogue/channel_facets.cpp
  data/catalogue/alphabet_buckets.h
  data/catalogue/alphabet_buckets.cpp
  data/catalogue/photo_folder.h
  data/catalogue/photo_folder.cpp
  data/catalogue/preview_target.h
  data/catalogue/preview_target.cpp
  data/catalogue/trailer_helpers.h
  data/catalogue/trailer_helpers.cpp
  data/catalogue/seasonal_country.h
  data/catalogue/seasonal_country.cpp
  data/catalogue/latest_rows.h
  data/catalogue/latest_rows.cpp
  data/catalogue/genre_helpers.h
  data/catalogue/genre_helpers.cpp
  data/catalogue/playlist_helpers.h
  data/catalogue/playlist_helpers.cpp
  data/catalogue/detail_page_rules.h
  data/catalogue/detail_page_rules.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
# Helpers that word their results with the message catalogue.
if(TARGET tarvotv_l10n)
  list(APPEND TARVO_APP_SOURCES
    data/catalogue/home_row_titles.h
    data/catalogue/home_row_titles.cpp
  )
  list(APPEND TARVO_APP_LIBS tarvotv_l10n)
endif()
