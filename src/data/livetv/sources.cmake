# Live TV: the guide's records and view model, and the recording screens' records and view models.
list(APPEND TARVO_APP_SOURCES
  data/livetv/guide_records.h data/livetv/guide_records.cpp
  data/livetv/live_tv_guide_view_model.h data/livetv/live_tv_guide_view_model.cpp
  data/livetv/recordings_view_models.h data/livetv/recordings_view_models.cpp
)
