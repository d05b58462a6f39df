list(APPEND TARVO_APP_SOURCES
  data/models/json_readers.h data/models/json_readers.cpp
  data/models/aggregated_item.h data/models/aggregated_item.cpp
  data/models/series_track_preference.h data/models/series_track_preference.cpp
  data/models/playback_track_memory.h
)
