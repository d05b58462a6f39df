list(APPEND TARVO_APP_SOURCES
  data/utils/language_utils.h data/utils/language_utils.cpp
  data/utils/subtitle_track_choice.h data/utils/subtitle_track_choice.cpp
  data/utils/audio_track_choice.h data/utils/audio_track_choice.cpp
  data/utils/track_highlight.h data/utils/track_highlight.cpp
  data/utils/overview_text.h data/utils/overview_text.cpp
  data/utils/season_queue.h data/utils/season_queue.cpp
  data/utils/time_labels.h data/utils/time_labels.cpp
  data/utils/parental_filter.h data/utils/parental_filter.cpp
  data/utils/download_helpers.h data/utils/download_helpers.cpp
  data/utils/search_helpers.h data/utils/search_helpers.cpp
  data/utils/channel_facets.h data/utils/channel_facets.cpp
  data/utils/alphabet_buckets.h data/utils/alphabet_buckets.cpp
  data/utils/seerr_helpers.h data/utils/seerr_helpers.cpp
  data/utils/trailer_helpers.h data/utils/trailer_helpers.cpp
  data/utils/seasonal_country.h data/utils/seasonal_country.cpp
  data/utils/completion_notifier.h
  data/utils/bounded_concurrency.h
  data/utils/latest_rows.h data/utils/latest_rows.cpp
  data/utils/genre_helpers.h data/utils/genre_helpers.cpp
  data/utils/playlist_helpers.h data/utils/playlist_helpers.cpp
  data/utils/auto_hdr_switcher.h data/utils/auto_hdr_switcher.cpp
  data/utils/detail_playback_info.h data/utils/detail_playback_info.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
# Helpers that word their results with the message catalogue.
if(TARGET tarvotv_l10n)
  list(APPEND TARVO_APP_SOURCES
    data/utils/time_labels_l10n.cpp
    data/utils/playback_labels.h data/utils/playback_labels.cpp
    data/utils/home_row_titles.h data/utils/home_row_titles.cpp
    data/utils/error_description.h data/utils/error_description.cpp
    data/utils/remote_subtitles.h data/utils/remote_subtitles.cpp
  )
  list(APPEND TARVO_APP_LIBS tarvotv_l10n)
endif()
