list(APPEND TARVO_APP_SOURCES
  data/models/aggregated_item.h data/models/aggregated_item.cpp data/models/resolution_label.h
  data/models/item_records.h data/models/item_records.cpp
  data/models/play_request.h data/models/movie_database_images.h
  data/models/server_item_records.h data/models/server_item_records.cpp
  data/models/series_track_preference.h data/models/series_track_preference.cpp
  data/models/playback_track_memory.h
  data/models/media_bar_detail.h data/models/media_bar_detail.cpp
  data/models/trickplay_info.h data/models/trickplay_info.cpp
  data/models/media_segment.h data/models/media_segment.cpp
  data/models/reader_settings.h data/models/reader_settings.cpp
  data/models/download_quality.h data/models/download_quality.cpp
  data/models/shared_models.h data/models/shared_models.cpp
  data/models/achievement_models.h data/models/achievement_models.cpp
  data/models/social_models.h data/models/social_models.cpp
  data/models/direct_play.h data/models/direct_play.cpp
)
# The item record's getters are read for every item of every list shown:
# optimised in every build type, as the readers under them are.
set_source_files_properties(data/models/aggregated_item.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS "-O2")
# The play request holds the playback core's choices of a start (playback_core/play_choices.h),
# and the playback labels its play methods.
list(APPEND TARVO_APP_LIBS playback_core)
